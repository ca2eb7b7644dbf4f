// La fenêtre de console qu'un double clic ouvre pour le programme seul, et
// qui se fermerait avec lui (Windows).
#pragma once

// La ligne écrite avant d'attendre Entrée.
constexpr char TEXTE_FERMETURE[] =
	"Appuyez sur Entrée pour fermer la fenêtre. ";

// Vrai quand l'entrée et la sortie sont la console et que processus() (le
// nombre de processus sur la console) dit que le programme y est seul :
// jamais depuis une invite de commande, ni quand l'une est redirigée.
bool fenetreAGarder(bool entreeConsole, bool sortieConsole,
                    unsigned long (*processus)());
