// Textes communs aux écrans des deux interfaces : invite et refus des menus,
// bordure et en-tête des menus.
#pragma once

// Invite et refus des deux menus, et la réponse à un choix d'interface ou de
// menu du responsable qui ne mène à rien.
constexpr char INVITE_CHOIX[] = "Vous choisissez: ";
constexpr char ERREUR_CHOIX[] = "Veuillez entrer un choix valide : ";
constexpr char CHOIX_INVALIDE[] = "Veuillez entrer un choix valide ! \n";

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
