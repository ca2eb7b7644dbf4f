// Un entier donné à un champ "%.2f".
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("C %.2f D\n", std::int32_t{7});
}
