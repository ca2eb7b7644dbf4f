// Plus de valeurs que de champs.
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("%d\n", std::int32_t{1}, std::int32_t{2});
}
