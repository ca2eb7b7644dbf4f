// Un float donné à un champ "%d".
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("A %d B\n", 1.5F);
}
