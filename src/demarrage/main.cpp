// Point d'entrée : demande l'interface voulue, la lance, puis se termine.
#include <cstdio>

#include "client/client.h"
#include "demarrage.h"
#include "donnees/donnees.h"
#include "responsable/responsable.h"

// Lue une seule fois, sans reprise ni vidage : ce qui suit le nombre sur la
// ligne reste pour l'interface choisie. Une saisie qui n'est pas un nombre,
// ou une entrée déjà finie, vaut un choix invalide.
std::int32_t choixInterface()
{
	std::int32_t choix = 0;
	ecrire("Choix de l'interface: \n");
	ecrire("1. Interface 'responsable': Pour les responsables \n");
	ecrire("2. Interface 'Client'     : Pour les clients\n");
	ecrire("Vous choisissez l'interface n°: ");
	if (!lireEntier(&choix))
		choix = 0;
	if (choix != 1 && choix != 2)
		(void)std::fputs(CHOIX_INVALIDE, stderr);
	if (choix == 1)
		ecrire("Vous avez choisit l'interface responsable.\n");
	else if (choix == 2)
		ecrire("Vous avez choisit l'interface client.\n");
	return choix;
}

int main()
{
	brancherClavier();
	std::int32_t choix = choixInterface();
	if (choix == 1)
		global_resp();
	else if (choix == 2)
		global_client();
	return 0;
}
