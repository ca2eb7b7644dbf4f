// Données partagées par les deux interfaces : tables, chargement des fichiers,
// lecture au clavier et quelques outils communs aux écrans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

// Capacité de chaque table (articles, clients, panier).
constexpr std::int32_t TAILLE_MAX = 100;

// Chemins relatifs au répertoire courant.
constexpr const char *CHEMIN_ARTICLES = "donnee/articles.txt";
constexpr const char *CHEMIN_CLIENTS = "donnee/client.txt";

// Chargement : nombre d'entrées lues, ou -1 si le fichier ne s'ouvre pas.
std::int32_t chargementArticles(std::int32_t *refArticle, float *poidsArticle,
                                float *volumeArticle, float *prixArticle,
                                std::int32_t capacite);
std::int32_t charger_clients(std::int32_t *numClient, float *cagnotte,
                             std::int32_t *suspendu, std::int32_t capacite);

// Entier hors de l'intervalle 32 bits ramené à la borne la plus proche.
std::int32_t saturer(long long valeur);

// Position de la première entrée égale à valeur parmi les n premières, ou -1.
std::int32_t chercher(const std::int32_t *colonne, std::int32_t n,
                      std::int32_t valeur);

constexpr std::int32_t ENTIER_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t ENTIER_MAX = std::numeric_limits<std::int32_t>::max();

// Saisies au clavier. brancherClavier, appelée avant toute lecture, fait
// vider la sortie chaque fois que le programme va attendre l'entrée.
void brancherClavier();

enum Ordre { VIDER_PUIS_MESSAGE, MESSAGE_PUIS_VIDER };

// Une invite : texte affiché une fois, message à chaque refus, ordre du
// message et du vidage de ligne, vidage après une valeur acceptée, et écran
// réaffiché entre le vidage et le message.
struct Invite {
	const char *texte;
	const char *erreur;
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

// Un réel lu comme "%f" (même résultat, 1, 0 ou EOF), à ceci près : quand
// un mot inf, infinity ou nan est rompu, le caractère qui le rompt reste
// dans l'entrée au lieu d'être perdu.
int lireReel(std::FILE *f, float *valeur);

// Une seule lecture, sans reprise : vrai si un entier a été lu. C'est au
// choix de l'interface de dire ce que vaut une lecture ratée.
bool lireEntier(std::int32_t *valeur);

// Jette le reste de la ligne, jusqu'au saut de ligne ou à la fin de l'entrée.
void viderLigne();

// Texte fixe, sans conversion, sur la sortie standard (une chaîne, ou n octets)
// ou sur les erreurs.
void ecrire(const char *texte);
void ecrireOctets(const char *texte, std::size_t n);
void signaler(const char *texte);

// Un nombre comme printf l'écrit dans la locale C, "%d" ou "%.2f", dans dest
// (NOMBRE_MAX octets au moins, sans zéro final) ; rend sa longueur.
constexpr std::size_t NOMBRE_MAX = 48;
std::size_t formaterEntier(char *dest, std::int32_t valeur);
std::size_t formaterReel(char *dest, float valeur);

// Une ligne de nombres : ecrireLigne(modele, valeurs...) écrit le modèle
// comme printf, par ecrireOctets, chaque "%d" prenant un entier 32 bits et
// chaque "%.2f" un float, dans l'ordre.
struct Ligne {
	char texte[512];
	std::size_t n;
	const char *modele; // ce qui reste à écrire du modèle
};
void ajouterChamp(Ligne *ligne, std::int32_t valeur);
void ajouterChamp(Ligne *ligne, float valeur);
void ajouterChamp(Ligne *ligne, double valeur) = delete;
void finirLigne(Ligne *ligne);

template <typename... Valeurs>
void ecrireLigne(const char *modele, Valeurs... valeurs)
{
	Ligne ligne; // NOLINT : rempli au fur et à mesure, jusqu'à n
	ligne.n = 0;
	ligne.modele = modele;
	(ajouterChamp(&ligne, valeurs), ...);
	finirLigne(&ligne);
}

// Invite et refus des deux menus, et la réponse à un choix d'interface ou de
// menu du responsable qui ne mène à rien.
constexpr const char *INVITE_CHOIX = "Vous choisissez: ";
constexpr const char *ERREUR_CHOIX = "Veuillez entrer un choix valide : ";
constexpr const char *CHOIX_INVALIDE = "Veuillez entrer un choix valide ! \n";

// Bordure des menus, et les sept premières lignes communes aux deux menus.
// Des macros pour que chaque écran soit une seule chaîne, écrite d'un coup.
#define BORDURE_MENU                                                           \
	"+-----------------------------------------------------------------+\n"
#define ENTETE_MENU                                                            \
	"\n"                                                                   \
	"+-------------+ \n"                                                   \
	"|| Bonjour ! ||\n"                                                    \
	"+-------------+ \n"                                                   \
	"\n" BORDURE_MENU "|| Que voulez-vous faire ? \t \t \t \t \t || \n"
