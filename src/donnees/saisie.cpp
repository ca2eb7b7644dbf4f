// Lecture au clavier : les invites qui redemandent passent par ici, et ici se
// décide pour elles ce qui arrive à la fin de l'entrée (le choix de
// l'interface, lu une fois, a sa propre règle).
#include <cstdlib>

#include "clavier.h"
#include "systeme/lecture.h"
#include "systeme/sortie.h"
#include "systeme/systeme.h"

// L'entrée standard : comme le flux de la bibliothèque C qu'il remplace, il
// vit aussi longtemps que le programme.
static Flux *clavier()
{
	static constinit Flux f = {.fd = ENTREE_STANDARD,
	                           .clavier = true,
	                           .fini = false,
	                           .debut = 0,
	                           .fin = 0,
	                           .bloc = TAMPON_ENTREE,
	                           .lire = lireSysteme,
	                           .codage = CODAGE_UTF8,
	                           .utf16 = {},
	                           .brutFini = false,
	                           .brutDebut = 0,
	                           .brutFin = 0,
	                           .brut = {},
	                           .tampon = {}};
	return &f;
}

void finirSession()
{
	viderSortie();
	rendreFlux(clavier());
	quitterSysteme();
}

void reprendreClavier()
{
	ouvrirFlux(clavier(), ENTREE_STANDARD, true);
}

// L'entrée est finie : aucune lecture ne pourra plus réussir, on termine
// proprement au lieu de redemander sans fin.
[[noreturn]] static void finDeLEntree()
{
	ecrire("\n");
	finirSession();
	std::exit(0);
}

static int lire(std::int32_t *valeur)
{
	return lireEntier(clavier(), valeur);
}

static int lire(float *valeur)
{
	return lireReel(clavier(), valeur);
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
		if (r == FIN)
			finDeLEntree();
		if (r == LU && !refuse(*valeur))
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
	return lire(valeur) == LU;
}

void viderLigne()
{
	sauterLigne(clavier());
}
