// Interface client : identification, menu et opérations sur le panier.
#pragma once

#include <cstdint>

// Declares the client session and the basket operations it calls. The basket belongs to the
// caller: refPanier and qtePanier are parallel arrays of which the first nbPanier entries count,
// so an operation that changes its length takes the counter by pointer.
void global_client();
void menu_client(std::int32_t *choix);
void affiche_client();

// Appends a line at index *nbPanier, so both basket arrays need a free entry there; cagnotte is
// the only client column it modifies.
void ajouter_article_au_panier(
	std::int32_t numeroClient, const std::int32_t *refArticle,
	const float *poidsArticle, const float *volumeArticle,
	const float *prixArticle, const std::int32_t *numClient,
	float *cagnotte, const std::int32_t *suspendu, std::int32_t nbArticles,
	std::int32_t nbClients, float volumeDisponible, float chargeMax,
	std::int32_t *refPanier, std::int32_t *qtePanier,
	std::int32_t *nbPanier);
void affiche_recap_panier(const std::int32_t *refPanier, std::int32_t nbPanier,
                          const std::int32_t *refArticle,
                          const float *poidsArticle, const float *volumeArticle,
                          const float *prixArticle,
                          const std::int32_t *qtePanier);
void supprimer_article_du_panier(std::int32_t *refPanier,
                                 std::int32_t *qtePanier,
                                 std::int32_t *nbPanier);
void modifier_quantite_article_panier(std::int32_t *refPanier,
                                      std::int32_t *qtePanier,
                                      std::int32_t *nbPanier);
void reinitialiser_panier(std::int32_t *refPanier, std::int32_t *qtePanier,
                          std::int32_t *nbPanier);
