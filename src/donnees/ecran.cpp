// En-tête commun aux écrans de menu du client et du responsable.
#include <cstdio>

#include "donnees.h"

void afficheEntete()
{
	std::printf("\n");
	std::printf("+-------------+ \n");
	std::printf("|| Bonjour ! ||\n");
	std::printf("+-------------+ \n");
	std::printf("\n");
	std::printf(
		"+-----------------------------------------------------------------+\n");
	std::printf("|| Que voulez-vous faire ? \t \t \t \t \t || \n");
}
