// Interface responsable : une seule action par lancement, parmi les listes,
// les recherches et la modification d'un article.
#pragma once

#include <cstdint>

// Réponse à une référence qu'aucun article ne porte (recherche, modification).
constexpr char ARTICLE_INTROUVABLE[] = "\t Article introuvable\n";

void global_resp();
void menu_resp(std::int32_t *choix);
void affiche_resp();

void affichArticles(const std::int32_t *refArticle, const float *poidsArticle,
                    const float *volumeArticle, const float *prixArticle,
                    std::int32_t nbArticles);
void affichUnArticle(const std::int32_t *refArticle, const float *poidsArticle,
                     const float *volumeArticle, const float *prixArticle,
                     std::int32_t nbArticles);
void affichUnClient(const std::int32_t *numClient, const float *cagnotte,
                    const std::int32_t *suspendu, std::int32_t nbClients);
void affichClients(const std::int32_t *numClient, const float *cagnotte,
                   const std::int32_t *suspendu, std::int32_t nbClients);

void modifierArticle(const std::int32_t *refArticle, float *poidsArticle,
                     float *volumeArticle, float *prixArticle,
                     std::int32_t nbArticles);
void affichModifierArticle(std::int32_t *ref, float *poids, float *volume,
                           float *prix);
void rechercheRefArticle(const std::int32_t *refArticle, std::int32_t ref,
                         std::int32_t *position, std::int32_t nbArticles);
