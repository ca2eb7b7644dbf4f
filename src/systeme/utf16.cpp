// Décodage d'UTF-16 (petit ou gros boutiste) en UTF-8, unité par unité ; un
// demi-code sans sa moitié donne U+FFFD, qu'aucune lecture de nombre
// n'accepte.
#include "utf16.h"

// Turns raw byte pairs into UTF-8, carrying a high half in u->haut from one unit, or one call, to
// the next. A pair split between two chunks therefore still joins, provided the same Utf16 serves
// them in order. finirUtf16 comes last, to flush what is pending.
constexpr std::uint32_t REMPLACEMENT = 0xFFFD;

static bool demiHaut(std::uint32_t v)
{
	return v >= 0xD800 && v <= 0xDBFF;
}

static bool demiBas(std::uint32_t v)
{
	return v >= 0xDC00 && v <= 0xDFFF;
}

// Le caractère c en UTF-8 : 1 à 4 octets.
static std::size_t ecrireUtf8(char *s, std::uint32_t c)
{
	auto octet = [](std::uint32_t v) { return static_cast<char>(v); };
	if (c < 0x80) {
		s[0] = octet(c);
		return 1;
	}
	// 0xE9 gives C3 A9.
	if (c < 0x800) {
		s[0] = octet(0xC0 | c >> 6);
		s[1] = octet(0x80 | (c & 0x3F));
		return 2;
	}
	if (c < 0x10000) {
		s[0] = octet(0xE0 | c >> 12);
		s[1] = octet(0x80 | (c >> 6 & 0x3F));
		s[2] = octet(0x80 | (c & 0x3F));
		return 3;
	}
	s[0] = octet(0xF0 | c >> 18);
	s[1] = octet(0x80 | (c >> 12 & 0x3F));
	s[2] = octet(0x80 | (c >> 6 & 0x3F));
	s[3] = octet(0x80 | (c & 0x3F));
	return 4;
}

std::size_t decoderUtf16(Utf16 *u, const unsigned char *brut, std::size_t n,
                         std::size_t *pris, char *sortie, std::size_t place)
{
	std::size_t i = 0, k = 0;
	// Neither subtraction can wrap: a pass takes two bytes and writes at most six. An odd last
	// byte stays out of *pris.
	while (n - i >= 2 && place - k >= UTF16_PLACE) {
		std::uint32_t a = brut[i], b = brut[i + 1];
		std::uint32_t v = u->grandBoutiste ? a << 8 | b : b << 8 | a;
		i += 2;
		if (u->haut != 0) {
			std::uint32_t h = u->haut;
			// Cleared first, since v may itself be a high half that must wait in turn.
			u->haut = 0;
			if (demiBas(v)) {
				// D83D then DE00: 0x10000 + 0xF400 + 0x200 = 0x1F600.
				k += ecrireUtf8(sortie + k,
				                0x10000 + ((h - 0xD800) << 10) +
				                        (v - 0xDC00));
				continue;
			}
			k += ecrireUtf8(sortie + k, REMPLACEMENT);
		}
		if (demiHaut(v))
			u->haut = static_cast<std::uint16_t>(v);
		else
			k += ecrireUtf8(sortie + k,
			                demiBas(v) ? REMPLACEMENT : v);
	}
	*pris = i;
	return k;
}

std::size_t finirUtf16(Utf16 *u, bool impair, char *sortie)
{
	bool reste = u->haut != 0 || impair;
	// A second call with impair false then writes nothing.
	u->haut = 0;
	return reste ? ecrireUtf8(sortie, REMPLACEMENT) : 0;
}
