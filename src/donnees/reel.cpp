// Lecture d'un réel au clavier : "%f" de la bibliothèque C, sauf pour les
// mots inf, infinity et nan, que le programme lit lui-même.
#include <cctype>
#include <cstdlib>

#include "donnees.h"

static int minuscule(int c)
{
	return c == EOF ? EOF : std::tolower(c);
}

// Un mot commencé par i ou n, c étant sa première lettre, déjà lue. Comme
// pour "%f", inf peut se prolonger en infinity et un mot rompu ne convertit
// rien ; mais "%f" avale le caractère qui rompt le mot, alors qu'ici il
// reste dans l'entrée pour la lecture suivante.
static int lireMot(std::FILE *f, char signe, int c, float *valeur)
{
	const char *mot = minuscule(c) == 'i' ? "infinity" : "nan";
	char texte[sizeof "-infinity"] = {};
	std::size_t n = 0, i = 0;
	if (signe != 0)
		texte[n++] = signe;
	while (mot[i] != '\0' && minuscule(c) == mot[i]) {
		texte[n++] = static_cast<char>(c);
		if (mot[++i] != '\0')
			c = std::getc(f);
	}
	if (mot[i] != '\0') {
		// c a rompu le mot : il reste pour la lecture suivante, et seul
		// inf, complet, se lit encore.
		if (c != EOF)
			(void)std::ungetc(c, f);
		if (mot[0] != 'i' || i != sizeof "inf" - 1)
			return 0;
	}
	*valeur = std::strtof(texte, nullptr);
	return 1;
}

int lireReel(std::FILE *f, float *valeur)
{
	int c = 0;
	do
		c = std::getc(f);
	while (c != EOF && std::isspace(c) != 0);
	if (c == EOF)
		return EOF;
	char signe = 0;
	if (c == '+' || c == '-') {
		signe = static_cast<char>(c);
		c = std::getc(f);
	}
	if (minuscule(c) == 'i' || minuscule(c) == 'n')
		return lireMot(f, signe, c, valeur);
	// Un signe seul en fin d'entrée ne convertit rien, sans être la fin.
	if (c == EOF)
		return 0;
	(void)std::ungetc(c, f);
	// Le signe est déjà lu : "%f" ne doit voir que ce qui le suit, et
	// refuser ce qui ne commence pas un nombre (un blanc, un second signe).
	if (signe != 0 && std::isdigit(c) == 0 && c != '.')
		return 0;
	int r = std::fscanf(f, "%f", valeur);
	if (r == 1 && signe == '-')
		*valeur = -*valeur;
	return r;
}
