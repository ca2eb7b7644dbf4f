// Ce que les tests unitaires demandent au système, sous Linux comme sous
// Windows : un tube, un dossier temporaire neuf.
#pragma once

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>

inline int ouvrirTube(int tube[2])
{
	return _pipe(tube, 65536, _O_BINARY);
}
inline char *creerDossier(char *modele)
{
	return _mktemp(modele) != nullptr && _mkdir(modele) == 0 ? modele
	                                                         : nullptr;
}
#else
#include <cstdlib>

#include <unistd.h>

inline int ouvrirTube(int tube[2])
{
	return pipe(tube);
}
inline char *creerDossier(char *modele)
{
	return mkdtemp(modele);
}
#endif
