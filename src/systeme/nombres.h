// Les nombres des écrans, écrits comme printf les écrit dans la locale C, et
// les lignes qui les portent : un modèle "%d" / "%.2f", découpé une fois pour
// toutes à la compilation, qui refuse de compiler si ses champs ne sont pas
// ceux des valeurs données.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Un nombre, "%d" ou "%.2f", dans dest (NOMBRE_MAX octets au moins, sans
// zéro final) ; rend sa longueur.
constexpr std::size_t NOMBRE_MAX = 48;
std::size_t formaterEntier(char *dest, std::int32_t valeur);
std::size_t formaterReel(char *dest, float valeur);

// Une ligne en construction, écrite par ecrireOctets quand elle est finie ou
// quand il le faut pour ne pas déborder.
struct Ligne {
	char texte[512];
	std::size_t n;
};
// Du texte fixe : d'un bloc s'il tient, sinon par morceaux, la ligne partant
// chaque fois qu'elle est pleine.
void ajouterTexteLong(Ligne *ligne, const char *texte, std::size_t n);
inline void ajouterTexte(Ligne *ligne, const char *texte, std::size_t n)
{
	if (n == 0 || ligne->n + n > sizeof ligne->texte) {
		ajouterTexteLong(ligne, texte, n);
		return;
	}
	std::memcpy(ligne->texte + ligne->n, texte, n);
	ligne->n += n;
}
void ajouterChamp(Ligne *ligne, std::int32_t valeur);
void ajouterChamp(Ligne *ligne, float valeur);
void finirLigne(Ligne *ligne);

// Le champ du modèle pour chaque type de valeur ; aucun autre type n'en a.
template <typename T> inline constexpr const char *CHAMP = nullptr;
template <> inline constexpr const char *CHAMP<std::int32_t> = "%d";
template <> inline constexpr const char *CHAMP<float> = "%.2f";

constexpr std::size_t longueur(const char *texte)
{
	std::size_t n = 0;
	while (texte[n] != '\0')
		n++;
	return n;
}

// Appelée à la compilation par un modèle faux, elle l'arrête : cette
// fonction n'est pas constexpr.
void modeleSansLesChampsDesValeurs();

// Un modèle : son texte et la longueur de chaque morceau de texte fixe (avant
// chaque champ, puis après le dernier), vérifiés à la compilation.
template <typename... Valeurs> struct Modele {
	const char *texte;
	std::size_t morceaux[sizeof...(Valeurs) + 1];

	template <std::size_t N>
	consteval Modele(const char (&s)[N]) : texte(s), morceaux{}
	{
		const char *const champs[] = {CHAMP<Valeurs>..., nullptr};
		std::size_t i = 0, debut = 0;
		for (std::size_t k = 0; k + 1 < N; k++) {
			if (s[k] != '%')
				continue;
			const char *champ = champs[i];
			if (champ == nullptr)
				modeleSansLesChampsDesValeurs();
			for (std::size_t j = 0; champ[j] != '\0'; j++)
				if (k + j + 1 >= N || s[k + j] != champ[j])
					modeleSansLesChampsDesValeurs();
			morceaux[i++] = k - debut;
			k += longueur(champ) - 1;
			debut = k + 1;
		}
		if (i != sizeof...(Valeurs))
			modeleSansLesChampsDesValeurs();
		morceaux[i] = N - 1 - debut;
	}
};

// ecrireLigne(modele, valeurs...) écrit le modèle comme printf, chaque "%d"
// prenant un entier 32 bits et chaque "%.2f" un float, dans l'ordre.
template <typename... Valeurs>
void ecrireLigne(Modele<std::type_identity_t<Valeurs>...> modele,
                 Valeurs... valeurs)
{
	Ligne ligne; // NOLINT : rempli au fur et à mesure, jusqu'à n
	ligne.n = 0;
	const char *p = modele.texte;
	std::size_t i = 0;
	[[maybe_unused]] auto champ = [&](auto valeur) { // sans valeur, inutile
		ajouterTexte(&ligne, p, modele.morceaux[i]);
		p += modele.morceaux[i++] + longueur(CHAMP<decltype(valeur)>);
		ajouterChamp(&ligne, valeur);
	};
	(champ(valeurs), ...);
	ajouterTexte(&ligne, p, modele.morceaux[i]);
	finirLigne(&ligne);
}
