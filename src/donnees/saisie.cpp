// Lecture au clavier : les invites qui redemandent passent par ici, et ici se
// décide pour elles ce qui arrive à la fin de l'entrée (le choix de
// l'interface, lu une fois, a sa propre règle). Là où fopencookie existe,
// l'entrée standard y est branchée sur un flux qui vide la sortie avant
// d'attendre.
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "donnees.h"

#ifdef HAVE_FOPENCOOKIE
// Appelée seulement quand le tampon de l'entrée est vide, donc juste avant
// que le programme puisse attendre : c'est le seul moment où la sortie
// doit être vidée pour que tout ce qui est écrit soit visible.
static ssize_t attendre(void * /* cookie */, char *tampon, size_t taille)
{
	(void)std::fflush(stdout);
	return read(STDIN_FILENO, tampon, taille);
}

// À la sortie, la bibliothèque C rend à un fichier ce qui a été lu d'avance
// sans servir, en reculant sa position : le programme suivant sur la même
// entrée repart là où celui-ci s'est arrêté. Sur un tube, lseek échoue
// (ESPIPE) et la bibliothèque n'en tient pas compte.
static int reculer(void * /* cookie */, off64_t *position, int depart)
{
	off64_t p = lseek(STDIN_FILENO, *position, depart);
	if (p < 0)
		return -1;
	*position = p;
	return 0;
}
#endif

void brancherClavier()
{
#ifdef HAVE_FOPENCOOKIE
	static const cookie_io_functions_t fonctions = {.read = attendre,
	                                                .write = nullptr,
	                                                .seek = reculer,
	                                                .close = nullptr};
	std::FILE *clavier = fopencookie(nullptr, "r", fonctions);
	if (clavier != nullptr) {
		stdin = clavier;
		return;
	}
#endif
	// Faute de mieux, chaque écriture part aussitôt ; l'entrée reste celle
	// de la bibliothèque C.
	(void)std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// L'entrée est finie : aucune lecture ne pourra plus réussir, on termine
// proprement au lieu de redemander sans fin.
[[noreturn]] static void finDeLEntree()
{
	ecrire("\n");
	std::exit(0);
}

// Lectures brutes : résultat de scanf (1, 0 ou EOF).
static int lire(std::int32_t *valeur)
{
	long long lu = 0;
	int r = std::fscanf(stdin, "%lld", &lu);
	if (r == 1)
		*valeur = saturer(lu);
	return r;
}

static int lire(float *valeur)
{
	return lireReel(stdin, valeur);
}

static void refuser(const Invite &invite)
{
	if (invite.ordre == MESSAGE_PUIS_VIDER) {
		ecrire(invite.erreur);
		viderLigne();
		return;
	}
	viderLigne();
	if (invite.ecran != nullptr)
		invite.ecran();
	ecrire(invite.erreur);
}

template <typename T, typename Refus>
static void saisir(const Invite &invite, T *valeur, Refus refuse)
{
	ecrire(invite.texte);
	for (;;) {
		int r = lire(valeur);
		if (r == EOF)
			finDeLEntree();
		if (r == 1 && !refuse(*valeur))
			break;
		refuser(invite);
	}
	if (invite.viderApres)
		viderLigne();
}

void saisirEntier(const Invite &invite, std::int32_t *valeur, std::int32_t min,
                  std::int32_t max)
{
	saisir(invite, valeur,
	       [=](std::int32_t v) { return v < min || v > max; });
}

// nan n'est pas inférieur ou égal à 0 : il est accepté.
void saisirReel(const Invite &invite, float *valeur)
{
	saisir(invite, valeur, [](float v) { return v <= 0; });
}

bool lireEntier(std::int32_t *valeur)
{
	return lire(valeur) == 1;
}

void viderLigne()
{
	int c = 0;
	do
		c = std::getchar();
	while (c != '\n' && c != EOF);
}
