// Un champ "%.2f" coupé par la fin du modèle.
#include "donnees/nombres.h"

void essai()
{
	ecrireLigne("prix %.2", 1.5F);
}
