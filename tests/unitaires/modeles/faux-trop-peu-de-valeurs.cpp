// Plus de champs que de valeurs.
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("%d et %d\n", std::int32_t{1});
}
