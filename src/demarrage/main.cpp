// Point d'entrée : demande l'interface voulue, la lance, puis se termine.
#include "client/client.h"
#include "demarrage.h"
#include "donnees/clavier.h"
#include "donnees/ecrans.h"
#include "responsable/responsable.h"
#include "systeme/sortie.h"
#include "systeme/systeme.h"

// Lue une seule fois, sans reprise ni vidage : ce qui suit le nombre sur la
// ligne reste pour l'interface choisie. Une saisie qui n'est pas un nombre,
// ou une entrée déjà finie, vaut un choix invalide.
std::int32_t choixInterface()
{
	std::int32_t choix = 0;
	ecrire("Choix de l'interface: \n"
	       "1. Interface 'responsable': Pour les responsables \n"
	       "2. Interface 'Client'     : Pour les clients\n"
	       "Vous choisissez l'interface n°: ");
	if (!lireEntier(&choix))
		choix = 0;
	switch (choix) {
	case 1:
		ecrire("Vous avez choisit l'interface responsable.\n");
		break;
	case 2:
		ecrire("Vous avez choisit l'interface client.\n");
		break;
	default:
		signaler(CHOIX_INVALIDE);
		break;
	}
	return choix;
}

int main()
{
	demarrerSysteme();
	std::int32_t choix = choixInterface();
	if (choix == 1)
		global_resp();
	else if (choix == 2)
		global_client();
	finirSession();
	return 0;
}
