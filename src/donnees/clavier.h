// Saisies au clavier : les invites qui redemandent, la lecture unique du
// choix d'interface, le vidage de ligne, et la fin du programme.
#pragma once

#include <cstdint>

#include "systeme/sortie.h"

enum Ordre { VIDER_PUIS_MESSAGE, MESSAGE_PUIS_VIDER };

// Une invite : texte affiché une fois, message à chaque refus, ordre du
// message et du vidage de ligne, vidage après une valeur acceptée, et écran
// réaffiché entre le vidage et le message.
struct Invite {
	Texte texte;
	Texte erreur;
	Ordre ordre = VIDER_PUIS_MESSAGE;
	bool viderApres = false;
	void (*ecran)() = nullptr;
};

// Redemande jusqu'à une valeur entre min et max.
void saisirEntier(const Invite &invite, std::int32_t *valeur, std::int32_t min,
                  std::int32_t max);
// Redemande tant que la valeur est inférieure ou égale à 0.
void saisirReel(const Invite &invite, float *valeur);
// Quand l'entrée est finie, ces deux saisies terminent le programme : elles
// ne pourraient plus jamais réussir.

// Une seule lecture, sans reprise : vrai si un entier a été lu. C'est au
// choix de l'interface de dire ce que vaut une lecture ratée.
bool lireEntier(std::int32_t *valeur);

// Jette le reste de la ligne, jusqu'au saut de ligne ou à la fin de l'entrée.
void viderLigne();

// Fin du programme : la sortie part, et ce qui a été lu d'avance sans servir
// est rendu à l'entrée quand c'est un fichier.
void finirSession();

// Oublie ce qui a été lu d'avance et la fin vue : la lecture suivante prend
// ce que le descripteur 0 donne alors (pour les essais qui le rebranchent).
void reprendreClavier();
