// Un float donné à un champ "%d".
#include "donnees/nombres.h"

void essai()
{
	ecrireLigne("A %d B\n", 1.5F);
}
