// Bibliothèque d'essai, chargée devant la bibliothèque C (LD_PRELOAD) : le
// système y dit ce qu'un cas lui fait dire (MAGASIN_ESSAI, des mots
// séparés par des blancs), pour voir le programme devant une taille de bloc,
// une écriture partielle ou une erreur d'entrée-sortie :
//   bloc=N                la sortie standard a des blocs de N octets (fstat)
//   bloc-fichiers=N       les fichiers ouverts aussi (ceux de données)
//   terminal=1            la sortie standard est un terminal (fstat, isatty)
//   lecture-en-panne=K    la K-ième lecture de l'entrée échoue (EIO)
//   ecriture-partielle=K  la première écriture de la sortie n'en écrit que K
//   ecriture-en-panne=K   la K-ième écriture de la sortie échoue (EIO)
// Chargée, elle crée le fichier que nomme MAGASIN_ESSAI_TEMOIN : le cas sait
// ainsi qu'elle a servi (un programme statique ne la charge pas).
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Essai {
	long bloc = 0;
	long blocFichiers = 0;
	long terminal = 0;
	long lectureEnPanne = 0;
	long ecriturePartielle = 0;
	long ecritureEnPanne = 0;
	long lectures = 0;  // de l'entrée, jusqu'ici
	long ecritures = 0; // de la sortie, jusqu'ici
};

Essai essai;

// La valeur du mot « nom=valeur » de texte, 0 s'il n'y est pas.
long valeur(const char *texte, const char *nom)
{
	const std::size_t n = std::strlen(nom);
	for (const char *p = texte; (p = std::strstr(p, nom)) != nullptr; p++)
		if ((p == texte || p[-1] == ' ') && p[n] == '=')
			return std::strtol(p + n + 1, nullptr, 10);
	return 0;
}

[[gnu::constructor]] void charger()
{
	const char *texte = std::getenv("MAGASIN_ESSAI");
	if (texte != nullptr) {
		essai.bloc = valeur(texte, "bloc");
		essai.blocFichiers = valeur(texte, "bloc-fichiers");
		essai.terminal = valeur(texte, "terminal");
		essai.lectureEnPanne = valeur(texte, "lecture-en-panne");
		essai.ecriturePartielle = valeur(texte, "ecriture-partielle");
		essai.ecritureEnPanne = valeur(texte, "ecriture-en-panne");
	}
	const char *temoin = std::getenv("MAGASIN_ESSAI_TEMOIN");
	if (temoin != nullptr) {
		int fd = open(temoin, O_WRONLY | O_CREAT | O_TRUNC, 0600);
		if (fd >= 0)
			close(fd);
	}
}

template <typename F> F suivante(const char *nom)
{
	return reinterpret_cast<F>(dlsym(RTLD_NEXT, nom));
}

} // namespace

extern "C" {

ssize_t read(int fd, void *tampon, std::size_t n)
{
	static auto vraie =
		suivante<ssize_t (*)(int, void *, std::size_t)>("read");
	if (fd == 0 && ++essai.lectures == essai.lectureEnPanne) {
		errno = EIO;
		return -1;
	}
	return vraie(fd, tampon, n);
}

ssize_t write(int fd, const void *octets, std::size_t n)
{
	static auto vraie =
		suivante<ssize_t (*)(int, const void *, std::size_t)>("write");
	if (fd != 1)
		return vraie(fd, octets, n);
	++essai.ecritures;
	if (essai.ecritures == essai.ecritureEnPanne) {
		errno = EIO;
		return -1;
	}
	if (essai.ecritures == 1 && essai.ecriturePartielle > 0 &&
	    static_cast<std::size_t>(essai.ecriturePartielle) < n)
		n = static_cast<std::size_t>(essai.ecriturePartielle);
	return vraie(fd, octets, n);
}

int fstat(int fd, struct stat *st)
{
	static auto vraie = suivante<int (*)(int, struct stat *)>("fstat");
	int r = vraie(fd, st);
	if (r == 0 && fd == 1 && essai.bloc > 0)
		st->st_blksize = essai.bloc;
	if (r == 0 && fd == 1 && essai.terminal != 0)
		st->st_mode = (st->st_mode & ~S_IFMT) | S_IFCHR;
	if (r == 0 && fd > 2 && essai.blocFichiers > 0)
		st->st_blksize = essai.blocFichiers;
	return r;
}

int isatty(int fd)
{
	static auto vraie = suivante<int (*)(int)>("isatty");
	return fd == 1 && essai.terminal != 0 ? 1 : vraie(fd);
}

} // extern "C"
