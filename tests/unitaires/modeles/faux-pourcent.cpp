// Un % qui n'ouvre aucun des deux champs.
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("100 %% de %d\n", std::int32_t{1});
}
