// Un champ "%.2f" coupé par la fin du modèle.
#include "systeme/nombres.h"

void essai()
{
	ecrireLigne("prix %.2", 1.5F);
}
