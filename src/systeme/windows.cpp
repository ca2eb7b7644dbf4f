// Le système sous Windows : fichiers et tubes par le moteur d'exécution C,
// en binaire, pour les mêmes octets que sous Linux ; la console en UTF-16,
// pour que les accents s'y lisent quelle que soit sa page de code.
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "fenetre.h"
#include "sortie.h"
#include "systeme.h"

namespace {

// Ctrl+Z en tête de ligne : la fin de l'entrée, à la console.
constexpr wchar_t FIN_CONSOLE = 0x1A;

// Les tailles de bloc que Linux donne à ce que Windows ne mesure pas : 1024
// pour un terminal, 4096 pour un tube, un fichier ou /dev/null. Ainsi la
// sortie part aux mêmes moments, avec les mêmes tailles, sur les deux.
constexpr std::size_t BLOC_TERMINAL = 1024;
constexpr std::size_t BLOC_AUTRE = 4096;

HANDLE poignee(int fd)
{
	return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool estConsole(int fd)
{
	DWORD mode = 0;
	HANDLE h = poignee(fd);
	return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
}

// Une ligne tapée, en UTF-8 et "\n" comme un terminal Unix la donne ; 0 pour
// une ligne qui commence par Ctrl+Z. Au plus taille / 3 caractères à la
// fois, pour que l'UTF-8 tienne (une paire de substitution fait 4 octets
// pour 2 caractères).
std::ptrdiff_t lireConsole(HANDLE h, char *tampon, std::size_t taille)
{
	wchar_t large[2048];
	DWORD voulus = static_cast<DWORD>(taille / 3);
	if (voulus > sizeof large / sizeof large[0])
		voulus = sizeof large / sizeof large[0];
	if (voulus == 0)
		return -1;
	DWORD lus = 0;
	if (ReadConsoleW(h, large, voulus, &lus, nullptr) == 0)
		return -1;
	if (lus == 0 || large[0] == FIN_CONSOLE)
		return 0;
	int n = WideCharToMultiByte(CP_UTF8, 0, large, static_cast<int>(lus),
	                            tampon, static_cast<int>(taille), nullptr,
	                            nullptr);
	if (n <= 0)
		return -1;
	// "\r\n" de la console devient "\n".
	int k = 0;
	for (int i = 0; i < n; i++)
		if (tampon[i] != '\r' || i + 1 >= n || tampon[i + 1] != '\n')
			tampon[k++] = tampon[i];
	return k;
}

// Longueur du début de s fait de séquences UTF-8 entières : une séquence
// commencée à la fin attend la suite.
std::size_t sequencesEntieres(const char *s, std::size_t n)
{
	std::size_t debut = n;
	for (std::size_t k = 0; k < 3 && debut > 0; k++) {
		auto c = static_cast<unsigned char>(s[debut - 1]);
		if (c < 0x80)
			return n;
		debut--;
		if (c >= 0xC0) {
			std::size_t longueur = c >= 0xF0   ? 4
			                       : c >= 0xE0 ? 3
			                                   : 2;
			return n - debut >= longueur ? n : debut;
		}
	}
	return n;
}

bool ecrireLarge(HANDLE h, const char *s, std::size_t n)
{
	wchar_t large[1024];
	int k = MultiByteToWideChar(
		CP_UTF8, 0, s, static_cast<int>(n), large,
		static_cast<int>(sizeof large / sizeof large[0]));
	DWORD fait = 0;
	for (int i = 0; i < k; i += static_cast<int>(fait))
		if (WriteConsoleW(h, large + i, static_cast<DWORD>(k - i),
		                  &fait, nullptr) == 0 ||
		    fait == 0)
			return false;
	return k > 0 || n == 0;
}

// Le texte UTF-8 converti en UTF-16 par morceaux de séquences entières ; une
// séquence coupée entre deux écritures attend la suivante dans reste, pour
// ne jamais montrer un caractère en deux moitiés.
std::ptrdiff_t ecrireConsole(HANDLE h, const char *s, std::size_t n)
{
	static char reste[4];
	static std::size_t nreste = 0;
	char morceau[1024];
	std::size_t pris = 0;
	while (pris < n) {
		std::size_t k = nreste;
		std::memcpy(morceau, reste, nreste);
		std::size_t place = sizeof morceau - k;
		std::size_t ajout = n - pris < place ? n - pris : place;
		std::memcpy(morceau + k, s + pris, ajout);
		k += ajout;
		pris += ajout;
		std::size_t entier = sequencesEntieres(morceau, k);
		nreste = k - entier;
		std::memcpy(reste, morceau + entier, nreste);
		if (!ecrireLarge(h, morceau, entier))
			return -1;
	}
	return static_cast<std::ptrdiff_t>(n);
}

unsigned long compterProcessus()
{
	DWORD liste[2];
	return GetConsoleProcessList(liste, 2);
}

} // namespace

std::ptrdiff_t lireSysteme(int fd, void *tampon, std::size_t taille)
{
	if (estConsole(fd))
		return lireConsole(poignee(fd), static_cast<char *>(tampon),
		                   taille);
	return _read(fd, tampon, static_cast<unsigned>(taille));
}

std::ptrdiff_t ecrireSysteme(int fd, const char *octets, std::size_t n)
{
	if (estConsole(fd))
		return ecrireConsole(poignee(fd), octets, n);
	return _write(fd, octets, static_cast<unsigned>(n));
}

// _open refuse un dossier (EACCES) là où Linux l'ouvre pour n'y rien lire :
// NUL en tient lieu, et le chargement voit une table vide, sans message.
int ouvrirSysteme(const char *chemin, int *erreur)
{
	int fd = _open(chemin, _O_RDONLY | _O_BINARY);
	if (fd >= 0)
		return fd;
	*erreur = errno;
	DWORD attributs = GetFileAttributesA(chemin);
	if (*erreur == EACCES && attributs != INVALID_FILE_ATTRIBUTES &&
	    (attributs & FILE_ATTRIBUTE_DIRECTORY) != 0) {
		fd = _open("NUL", _O_RDONLY | _O_BINARY);
		if (fd < 0)
			*erreur = errno;
	}
	return fd;
}

void fermerSysteme(int fd)
{
	(void)_close(fd);
}

void reculerSysteme(int fd, std::size_t n)
{
	if (GetFileType(poignee(fd)) == FILE_TYPE_DISK)
		(void)_lseeki64(fd, -static_cast<__int64>(n), SEEK_CUR);
}

Nature natureSysteme(int fd)
{
	if (poignee(fd) == INVALID_HANDLE_VALUE)
		return {false, 0};
	if (estConsole(fd))
		return {true, BLOC_TERMINAL};
	return {false, BLOC_AUTRE};
}

void demarrerSysteme()
{
	(void)_setmode(ENTREE_STANDARD, _O_BINARY);
	(void)_setmode(SORTIE_STANDARD, _O_BINARY);
	(void)_setmode(SORTIE_ERREURS, _O_BINARY);
}

bool fenetreAGarder(bool entreeConsole, bool sortieConsole,
                    unsigned long (*processus)())
{
	return entreeConsole && sortieConsole && processus() == 1;
}

// Lancé d'un double clic, le programme est seul sur sa console, qui se
// fermerait avec lui : le dernier écran attend qu'on l'ait lu.
void quitterSysteme()
{
	if (!fenetreAGarder(estConsole(ENTREE_STANDARD),
	                    estConsole(SORTIE_STANDARD), compterProcessus))
		return;
	ecrire(TEXTE_FERMETURE);
	viderSortie();
	char ligne[512];
	std::ptrdiff_t n = 0;
	while ((n = lireSysteme(ENTREE_STANDARD, ligne, sizeof ligne)) > 0 &&
	       std::memchr(ligne, '\n', static_cast<std::size_t>(n)) ==
	               nullptr) {
	}
}
