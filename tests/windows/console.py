#!/usr/bin/env python3
"""Le programme Windows à la console de Wine, sur un pseudo-terminal, dans
une locale française (la console y prend la page de code 850) : les accents
s'y lisent, et une ligne qui commence par Ctrl+Z finit l'entrée, comme
Ctrl+D au terminal sous Linux ; un caractère coupé entre deux écritures
s'y montre entier.

    console.py --emulateur COMMANDE PROGRAMME
"""
import argparse
import os
import shutil
import sys
import tempfile

# Ce que partagent les joueurs est dans tests/joueurs.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "joueurs"))
from commun import RACINE, TESTS, Echec, arguments, commande, comparer, jouer_console  # noqa: E402

# Deux lignes tapées : le choix du client, puis Ctrl+Z et Entrée à la
# première invite. La console montre « ^Z » en écho ; le programme écrit un
# saut de ligne et se termine.
FRAPPES = b"2\r\x1a\r"
ECRAN = ("Choix de l'interface:\n"
         "1. Interface 'responsable': Pour les responsables\n"
         "2. Interface 'Client'     : Pour les clients\n"
         "Vous choisissez l'interface n°: 2\n"
         "Vous avez choisit l'interface client.\n"
         "Veuillez saisir la taille disponible du véhicule (en litres) : ^Z\n"
         "\n").encode()


# Un panier de 91 lignes aux références de dix chiffres
# (tests/jeux/grandes-references) : après le 91e ajout, « Contenu du
# panier : » et ses références remplissent 1 021 octets du bloc de 1 024 de
# la sortie vers la console, et le « é » de « Référence » tombe à cheval
# sur deux écritures. La console doit montrer chaque caractère entier.
AJOUTS = 91
FRAPPES_PANIER = (b"2\r1000 1000 1\r"
                  + b"".join(b"2\r%d\r1\r" % (1000000000 + i) for i in range(1, AJOUTS + 1))
                  + b"9\r")


def jouer(programme, donnees, frappes, ctrl_z=False):
    """(écran, statut) d'une session tapée à la console, avec les données
    du dossier donnees."""
    with tempfile.TemporaryDirectory(prefix="magasin-") as dossier:
        shutil.copytree(donnees, os.path.join(dossier, "donnee"))
        env = dict(os.environ, LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        return jouer_console(programme, dossier, frappes, env, ctrl_z=ctrl_z)


def main(programme):
    try:
        ecran, statut = jouer(programme, os.path.join(RACINE, "donnee"),
                              FRAPPES, ctrl_z=True)
        panier, statut_panier = jouer(programme, os.path.join(TESTS, "jeux", "grandes-references"),
                                      FRAPPES_PANIER)
    except Echec as e:
        print(e)
        return 1
    ok = comparer("écran de la console", ECRAN, ecran)
    for nom, s in (("accents", statut), ("panier", statut_panier)):
        if s != 0:
            print(f"{nom} : statut {s}, attendu 0")
            ok = False
    texte = panier.decode("utf-8", "replace")
    vus = texte.count("Référence : ")
    if "\ufffd" in texte or vus != AJOUTS or "Au revoir !" not in texte:
        coupe = texte.find("\ufffd")
        print(f"panier de {AJOUTS} lignes : {vus} « Référence : » entiers sur {AJOUTS}"
              + (f", caractère coupé : {texte[max(0, coupe - 60):coupe + 20]!r}"
                 if coupe >= 0 else ""))
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="Le programme à la console de Wine.")
    arguments(analyse)
    args = analyse.parse_args()
    sys.exit(main(commande(args)))
