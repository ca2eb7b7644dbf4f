// Coût d'une conversion "%.2f" ou "%d", par le programme ou par snprintf :
// banc_nombres N MODE, MODE étant reel, reel-printf, entier ou entier-printf.
// bench/mesurer.py le lance sous callgrind pour N et pour 0 conversions.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "systeme/nombres.h"
#include "donnees/tables.h"

int main(int argc, char **argv)
{
	if (argc != 3)
		return 2;
	const long n = std::strtol(argv[1], nullptr, 10);
	const char *mode = argv[2];
	char texte[64];
	unsigned long somme = 0;
	for (long i = 0; i < n; i++) {
		// Des montants comme ceux des écrans : 0 à 99 999.99, deux
		// décimales.
		float reel = static_cast<float>(i % 10000000) * 0.01F;
		auto entier = static_cast<std::int32_t>(i * 7919);
		std::size_t k = 0;
		if (std::strcmp(mode, "reel") == 0)
			k = formaterReel(texte, reel);
		else if (std::strcmp(mode, "reel-printf") == 0)
			k = static_cast<std::size_t>(std::snprintf(
				texte, sizeof texte, "%.2f", double(reel)));
		else if (std::strcmp(mode, "entier") == 0)
			k = formaterEntier(texte, entier);
		else
			k = static_cast<std::size_t>(std::snprintf(
				texte, sizeof texte, "%d", entier));
		somme += k + static_cast<unsigned char>(texte[0]);
	}
	std::printf("%lu\n", somme);
	return 0;
}
