// Ce que montre la console d'un programme Windows qui tourne (essai de la
// fenêtre d'un double clic) : le texte de son écran, en UTF-8, ligne par
// ligne, blancs de fin ôtés, écrit dans FICHIER ; rien s'il ne tourne plus.
//    ecran_console.exe NOM.EXE FICHIER
// Code 0 : le programme tourne et FICHIER tient son écran ; 3 : aucun
// programme de ce nom ne tourne ; 1 : sa console ne peut pas être lue.
#include <windows.h>

#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <string>

static DWORD trouver(const wchar_t *nom)
{
	HANDLE liste = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
	if (liste == INVALID_HANDLE_VALUE)
		return 0;
	PROCESSENTRY32W p = {};
	p.dwSize = sizeof p;
	DWORD pid = 0;
	for (BOOL ok = Process32FirstW(liste, &p); ok && pid == 0;
	     ok = Process32NextW(liste, &p))
		if (_wcsicmp(p.szExeFile, nom) == 0)
			pid = p.th32ProcessID;
	CloseHandle(liste);
	return pid;
}

static std::string utf8(const wchar_t *texte, int n)
{
	int taille = WideCharToMultiByte(CP_UTF8, 0, texte, n, nullptr, 0,
	                                 nullptr, nullptr);
	std::string s(static_cast<std::size_t>(taille), '\0');
	WideCharToMultiByte(CP_UTF8, 0, texte, n, s.data(), taille, nullptr,
	                    nullptr);
	return s;
}

int wmain(int argc, wchar_t **argv)
{
	if (argc != 3)
		return 2;
	DWORD pid = trouver(argv[1]);
	if (pid == 0)
		return 3;
	FreeConsole();
	if (!AttachConsole(pid))
		return trouver(argv[1]) == 0 ? 3 : 1;
	HANDLE ecran = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
	                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
	                           OPEN_EXISTING, 0, nullptr);
	CONSOLE_SCREEN_BUFFER_INFO info;
	if (ecran == INVALID_HANDLE_VALUE ||
	    !GetConsoleScreenBufferInfo(ecran, &info))
		return 1;
	std::string texte;
	std::wstring ligne(static_cast<std::size_t>(info.dwSize.X), L' ');
	for (SHORT y = 0; y <= info.dwCursorPosition.Y; y++) {
		DWORD lus = 0;
		ReadConsoleOutputCharacterW(ecran, ligne.data(), info.dwSize.X,
		                            COORD{0, y}, &lus);
		int n = static_cast<int>(lus);
		while (n > 0 && ligne[static_cast<std::size_t>(n) - 1] == L' ')
			n--;
		texte += utf8(ligne.data(), n) + "\n";
	}
	FILE *f = _wfopen(argv[2], L"wb");
	if (f == nullptr)
		return 1;
	std::fwrite(texte.data(), 1, texte.size(), f);
	std::fclose(f);
	return 0;
}
