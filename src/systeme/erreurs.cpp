// Les textes des erreurs du système, ceux de la bibliothèque C de GNU. Les
// textes sont rangés dans la table même, sans pointeur : l'éditeur de liens
// n'a rien à y reloger au démarrage.
#include <cerrno>
#include <cstring>

#include "erreurs.h"
#include "nombres.h"
#include "sortie.h"

namespace {

// Turns a system error number into its English text by a front-to-back search of a constant table,
// with a built sentence for numbers the table lacks. One entry pairs a number with its text;
// texteErreur compares the first and copies the second into the caller's buffer. Nothing is
// allocated and no state is kept between calls, so the result depends on the number alone.
struct Erreur {
	// Holds the errno macro's value as the target system defines it, so the same text can sit
	// under different numbers on different systems.
	int numero;
	// The 49 bytes plus the final zero fill the array exactly. A longer literal would not compile,
	// so adding one means raising this size, and TEXTE_ERREUR_MAX too if the text goes past 64
	// bytes. Shorter texts are padded with zeros, which is what ends the copy in texteErreur.
	char texte[50]; // le plus long : EILSEQ, 49 octets
};

// Order matters only between entries with the same number, where the first one wins. Two macros
// with one value would not be rejected here, as they would in a switch; the second entry would
// just never be reached. The #if tests near the end leave out such aliases, and the __linux__
// group keeps names another system may not define out of its build.
const Erreur ERREURS[] = {
	// Connues de Linux comme de Windows.
	{0, "Success"},
	{EPERM, "Operation not permitted"},
	{ENOENT, "No such file or directory"},
	{ESRCH, "No such process"},
	{EINTR, "Interrupted system call"},
	{EIO, "Input/output error"},
	{ENXIO, "No such device or address"},
	{E2BIG, "Argument list too long"},
	{ENOEXEC, "Exec format error"},
	{EBADF, "Bad file descriptor"},
	{ECHILD, "No child processes"},
	{EAGAIN, "Resource temporarily unavailable"},
	{ENOMEM, "Cannot allocate memory"},
	{EACCES, "Permission denied"},
	{EFAULT, "Bad address"},
	{EBUSY, "Device or resource busy"},
	{EEXIST, "File exists"},
	{EXDEV, "Invalid cross-device link"},
	{ENODEV, "No such device"},
	{ENOTDIR, "Not a directory"},
	{EISDIR, "Is a directory"},
	{EINVAL, "Invalid argument"},
	{ENFILE, "Too many open files in system"},
	{EMFILE, "Too many open files"},
	{ENOTTY, "Inappropriate ioctl for device"},
	{ETXTBSY, "Text file busy"},
	{EFBIG, "File too large"},
	{ENOSPC, "No space left on device"},
	{ESPIPE, "Illegal seek"},
	{EROFS, "Read-only file system"},
	{EMLINK, "Too many links"},
	{EPIPE, "Broken pipe"},
	{EDOM, "Numerical argument out of domain"},
	{ERANGE, "Numerical result out of range"},
	{EDEADLK, "Resource deadlock avoided"},
	{ENAMETOOLONG, "File name too long"},
	{ENOLCK, "No locks available"},
	{ENOSYS, "Function not implemented"},
	{ENOTEMPTY, "Directory not empty"},
	{ELOOP, "Too many levels of symbolic links"},
	{ENOMSG, "No message of desired type"},
	{EIDRM, "Identifier removed"},
	{ENOSTR, "Device not a stream"},
	{ENODATA, "No data available"},
	{ETIME, "Timer expired"},
	{ENOSR, "Out of streams resources"},
	{ENOLINK, "Link has been severed"},
	{EPROTO, "Protocol error"},
	{EBADMSG, "Bad message"},
	{EOVERFLOW, "Value too large for defined data type"},
	{EILSEQ, "Invalid or incomplete multibyte or wide character"},
	{ENOTSOCK, "Socket operation on non-socket"},
	{EDESTADDRREQ, "Destination address required"},
	{EMSGSIZE, "Message too long"},
	{EPROTOTYPE, "Protocol wrong type for socket"},
	{ENOPROTOOPT, "Protocol not available"},
	{EPROTONOSUPPORT, "Protocol not supported"},
	{EOPNOTSUPP, "Operation not supported"},
	{EAFNOSUPPORT, "Address family not supported by protocol"},
	{EADDRINUSE, "Address already in use"},
	{EADDRNOTAVAIL, "Cannot assign requested address"},
	{ENETDOWN, "Network is down"},
	{ENETUNREACH, "Network is unreachable"},
	{ENETRESET, "Network dropped connection on reset"},
	{ECONNABORTED, "Software caused connection abort"},
	{ECONNRESET, "Connection reset by peer"},
	{ENOBUFS, "No buffer space available"},
	{EISCONN, "Transport endpoint is already connected"},
	{ENOTCONN, "Transport endpoint is not connected"},
	{ETIMEDOUT, "Connection timed out"},
	{ECONNREFUSED, "Connection refused"},
	{EHOSTUNREACH, "No route to host"},
	{EALREADY, "Operation already in progress"},
	{EINPROGRESS, "Operation now in progress"},
	{ECANCELED, "Operation canceled"},
	{EOWNERDEAD, "Owner died"},
	{ENOTRECOVERABLE, "State not recoverable"},
#if ENOTSUP != EOPNOTSUPP // Windows
	{ENOTSUP, "Operation not supported"},
#endif
#if EWOULDBLOCK != EAGAIN // Windows
	{EWOULDBLOCK, "Resource temporarily unavailable"},
#endif
#ifdef __linux__
	{ENOTBLK, "Block device required"},
	{ECHRNG, "Channel number out of range"},
	{EL2NSYNC, "Level 2 not synchronized"},
	{EL3HLT, "Level 3 halted"},
	{EL3RST, "Level 3 reset"},
	{ELNRNG, "Link number out of range"},
	{EUNATCH, "Protocol driver not attached"},
	{ENOCSI, "No CSI structure available"},
	{EL2HLT, "Level 2 halted"},
	{EBADE, "Invalid exchange"},
	{EBADR, "Invalid request descriptor"},
	{EXFULL, "Exchange full"},
	{ENOANO, "No anode"},
	{EBADRQC, "Invalid request code"},
	{EBADSLT, "Invalid slot"},
	{EBFONT, "Bad font file format"},
	{ENONET, "Machine is not on the network"},
	{ENOPKG, "Package not installed"},
	{EREMOTE, "Object is remote"},
	{EADV, "Advertise error"},
	{ESRMNT, "Srmount error"},
	{ECOMM, "Communication error on send"},
	{EMULTIHOP, "Multihop attempted"},
	{EDOTDOT, "RFS specific error"},
	{ENOTUNIQ, "Name not unique on network"},
	{EBADFD, "File descriptor in bad state"},
	{EREMCHG, "Remote address changed"},
	{ELIBACC, "Can not access a needed shared library"},
	{ELIBBAD, "Accessing a corrupted shared library"},
	{ELIBSCN, ".lib section in a.out corrupted"},
	{ELIBMAX, "Attempting to link in too many shared libraries"},
	{ELIBEXEC, "Cannot exec a shared library directly"},
	{ERESTART, "Interrupted system call should be restarted"},
	{ESTRPIPE, "Streams pipe error"},
	{EUSERS, "Too many users"},
	{ESOCKTNOSUPPORT, "Socket type not supported"},
	{EPFNOSUPPORT, "Protocol family not supported"},
	{ESHUTDOWN, "Cannot send after transport endpoint shutdown"},
	{ETOOMANYREFS, "Too many references: cannot splice"},
	{EHOSTDOWN, "Host is down"},
	{ESTALE, "Stale file handle"},
	{EUCLEAN, "Structure needs cleaning"},
	{ENOTNAM, "Not a XENIX named type file"},
	{ENAVAIL, "No XENIX semaphores available"},
	{EISNAM, "Is a named type file"},
	{EREMOTEIO, "Remote I/O error"},
	{EDQUOT, "Disk quota exceeded"},
	{ENOMEDIUM, "No medium found"},
	{EMEDIUMTYPE, "Wrong medium type"},
	{ENOKEY, "Required key not available"},
	{EKEYEXPIRED, "Key has expired"},
	{EKEYREVOKED, "Key has been revoked"},
	{EKEYREJECTED, "Key was rejected by service"},
	{ERFKILL, "Operation not possible due to RF-kill"},
	{EHWPOISON, "Memory page has hardware error"},
#endif
};

} // namespace

// The caller passes the number itself; errno is not read here. No final zero is written, so the
// returned length is the only mark of where the text ends.
std::size_t texteErreur(char *dest, int erreur)
{
	// A linear scan, which needs no sorting of the table, whose numbers vary with the system. Zero
	// is found like any other number and gives "Success".
	for (const Erreur &e : ERREURS)
		if (e.numero == erreur) {
			// Declared outside the loop because it serves twice: as the copy index, then as the
			// returned length.
			std::size_t n = 0;
			// The size is tested before the byte is read, so the copy stays inside the array even
			// for a text with no zero in it. For ENOENT it stops at the zero after 25 bytes.
			for (; n < sizeof e.texte && e.texte[n] != '\0'; n++)
				dest[n] = e.texte[n];
			return n;
		}
	// Reached only when no entry matched, negative numbers included: -1 gives "Unknown error -1".
	static constexpr Texte INCONNUE = "Unknown error ";
	std::memcpy(dest, INCONNUE.octets, INCONNUE.n);
	// The number goes right after the prefix. At its longest, -2147483648, it adds 11 characters,
	// so the whole stays well under TEXTE_ERREUR_MAX.
	return INCONNUE.n + formaterEntier(dest + INCONNUE.n, erreur);
}
