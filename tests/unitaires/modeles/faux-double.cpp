// Un double n'a pas de champ : il faudrait dire où il devient un float.
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("%.2f\n", 1.5);
}
