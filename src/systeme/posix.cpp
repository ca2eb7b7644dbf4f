// Le système, sous Linux et les autres Unix : les appels du noyau tels
// quels.
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "systeme.h"

std::ptrdiff_t lireSysteme(int fd, void *tampon, std::size_t taille)
{
	return read(fd, tampon, taille);
}

std::ptrdiff_t ecrireSysteme(int fd, const char *octets, std::size_t n)
{
	return write(fd, octets, n);
}

int ouvrirSysteme(const char *chemin, int *erreur)
{
	int fd = open(chemin, O_RDONLY);
	if (fd < 0)
		*erreur = errno;
	return fd;
}

void fermerSysteme(int fd)
{
	(void)close(fd);
}

void reculerSysteme(int fd, std::size_t n)
{
	(void)lseek(fd, -static_cast<off_t>(n), SEEK_CUR);
}

// Un terminal comme la bibliothèque C de GNU le voit : un périphérique
// caractère dont isatty convient.
Nature natureSysteme(int fd)
{
	struct stat st = {};
	Nature nature = {false, 0};
	if (fstat(fd, &st) == 0) {
		nature.terminal = S_ISCHR(st.st_mode) && isatty(fd) != 0;
		if (st.st_blksize > 0)
			nature.bloc = static_cast<std::size_t>(st.st_blksize);
	}
	return nature;
}

void demarrerSysteme()
{
}

void quitterSysteme()
{
}
