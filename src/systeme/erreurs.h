// Le texte de chaque numéro d'erreur du système, tel que strerror le donne
// dans la bibliothèque C de GNU : tenu par le programme, il est le même avec
// toute bibliothèque C et sous tout système.
#pragma once

#include <cstddef>

// Le texte de l'erreur dans dest (TEXTE_ERREUR_MAX octets au moins, sans
// zéro final) ; rend sa longueur. "Unknown error N" pour un numéro inconnu.
constexpr std::size_t TEXTE_ERREUR_MAX = 64;
std::size_t texteErreur(char *dest, int erreur);
