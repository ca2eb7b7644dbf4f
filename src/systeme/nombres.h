// Les nombres des écrans, écrits comme printf les écrit dans la locale C, et
// les lignes qui les portent : un modèle "%d" / "%.2f", découpé une fois pour
// toutes à la compilation, qui refuse de compiler si ses champs ne sont pas
// ceux des valeurs données.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "sortie.h"

// Un nombre, "%d" ou "%.2f", dans dest (NOMBRE_MAX octets au moins, sans
// zéro final) ; rend sa longueur.
constexpr std::size_t NOMBRE_MAX = 48;
std::size_t formaterEntier(char *dest, std::int32_t valeur);
std::size_t formaterReel(char *dest, float valeur);
// Les mêmes, rendant la fin de ce qui est écrit.
char *ecrireNombre(char *dest, std::int32_t valeur);
char *ecrireNombre(char *dest, float valeur);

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

// Un modèle : son texte, la longueur de chaque morceau de texte fixe (avant
// chaque champ, puis après le dernier) et la plus longue ligne qu'il peut
// donner, vérifiés à la compilation.
template <typename... Valeurs> struct Modele {
	const char *texte;
	std::size_t morceaux[sizeof...(Valeurs) + 1];
	std::size_t borne;

	template <std::size_t N>
	consteval Modele(const char (&s)[N]) : texte(s), morceaux{}, borne(0)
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
		for (std::size_t m : morceaux)
			borne += m;
		borne += sizeof...(Valeurs) * NOMBRE_MAX;
	}
};

// Les morceaux fixes du modèle, passés à morceau(octets, n), et les valeurs,
// passées à champ(valeur), dans l'ordre. Toujours en ligne, comme
// ecrireLigne : chaque morceau y a la longueur connue à la compilation, et
// sa copie se fait sans appel.
template <typename Morceau, typename Champ, typename... Valeurs>
[[gnu::always_inline]] inline void parcourir(const Modele<Valeurs...> &modele,
                                             Morceau morceau, Champ champ,
                                             Valeurs... valeurs)
{
	const char *p = modele.texte;
	std::size_t i = 0;
	[[maybe_unused]] auto suivant =
		[&](auto valeur) { // sans valeur, inutile
			morceau(p, modele.morceaux[i]);
			p += modele.morceaux[i++] +
		             longueur(CHAMP<decltype(valeur)>);
			champ(valeur);
		};
	(suivant(valeurs), ...);
	morceau(p, modele.morceaux[i]);
}

// ecrireLigne(modele, valeurs...) écrit le modèle comme printf, chaque "%d"
// prenant un entier 32 bits et chaque "%.2f" un float, dans l'ordre. La
// ligne se fait dans le tampon de la sortie quand il a la place de la plus
// longue ; sinon dans une Ligne, qui part par ecrireOctets.
template <typename... Valeurs>
[[gnu::always_inline]] inline void
ecrireLigne(Modele<std::type_identity_t<Valeurs>...> modele, Valeurs... valeurs)
{
	char *d = placeSortie(modele.borne);
	if (d != nullptr) [[likely]] {
		parcourir(
			modele,
			[&](const char *s, std::size_t n) {
				std::memcpy(d, s, n);
				d += n;
			},
			[&](auto valeur) { d = ecrireNombre(d, valeur); },
			valeurs...);
		garderSortie(d);
		return;
	}
	Ligne ligne; // NOLINT : rempli au fur et à mesure, jusqu'à n
	ligne.n = 0;
	parcourir(
		modele,
		[&](const char *s, std::size_t n) {
			ajouterTexte(&ligne, s, n);
		},
		[&](auto valeur) { ajouterChamp(&ligne, valeur); }, valeurs...);
	finirLigne(&ligne);
}
