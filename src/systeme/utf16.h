// Décodage d'UTF-16 en UTF-8, par morceaux : le texte d'un fichier de données
// enregistré en « Unicode » par un outil de Windows.
#pragma once

#include <cstddef>
#include <cstdint>

// Ce qu'un morceau laisse au suivant : le demi-code haut d'une paire encore
// sans sa moitié basse (0 s'il n'y en a pas).
struct Utf16 {
	bool grandBoutiste;
	std::uint16_t haut;
};

// Place qu'il faut dans la sortie pour une unité : un demi-code haut resté
// seul (U+FFFD) puis le caractère de l'unité.
constexpr std::size_t UTF16_PLACE = 6;

// Décode les unités de deux octets de brut[0, n) tant que la sortie garde
// UTF16_PLACE octets libres ; rend les octets écrits dans sortie et, dans
// *pris, les octets de brut consommés (pair). Un demi-code seul devient
// U+FFFD, comme chez tout décodeur Unicode.
std::size_t decoderUtf16(Utf16 *u, const unsigned char *brut, std::size_t n,
                         std::size_t *pris, char *sortie, std::size_t place);

// La fin du fichier : un demi-code haut encore en attente, ou un dernier
// octet sans son pair (impair), donnent un U+FFFD, un seul. Rend les octets
// écrits dans sortie (0 ou 3).
std::size_t finirUtf16(Utf16 *u, bool impair, char *sortie);
