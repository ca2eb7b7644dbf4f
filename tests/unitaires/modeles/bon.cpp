// Un modèle juste compile : ce qui fait échouer les autres est leur faute.
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("A %d B %.2f C\n", std::int32_t{1}, 1.5F);
	ecrireLigne("sans champ\n");
}
