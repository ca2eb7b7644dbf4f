// Tables des articles et des clients : capacité, fichiers, chargement, et
// les outils communs pour y chercher.
#pragma once

#include <cstdint>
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

constexpr std::int32_t ENTIER_MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t ENTIER_MAX = std::numeric_limits<std::int32_t>::max();

// Position de la première entrée égale à valeur parmi les n premières, ou -1.
std::int32_t chercher(const std::int32_t *colonne, std::int32_t n,
                      std::int32_t valeur);
