// Les nombres de l'entrée, avec les règles de "%lld" et "%f" de la
// bibliothèque C de GNU dans la locale C, quelle que soit la bibliothèque C.
#pragma once

#include <cstdint>

#include "entree.h"

// Résultat d'une lecture : un nombre converti, rien de converti, ou la fin
// de l'entrée (FIN) atteinte avant tout autre caractère qu'un blanc.
constexpr int LU = 1;
constexpr int RIEN = 0;

// Un entier lu comme "%lld", ramené à la borne 32 bits la plus proche.
int lireEntier(Flux *f, std::int32_t *valeur);
// Un réel lu comme "%f", à ceci près : quand un mot inf, infinity ou nan est
// rompu, le caractère qui le rompt reste dans l'entrée au lieu d'être perdu.
int lireReel(Flux *f, float *valeur);
