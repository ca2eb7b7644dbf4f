#!/usr/bin/env python3
"""Le programme Windows à la console de Wine, sur un pseudo-terminal, dans
une locale française (la console y prend la page de code 850) : les accents
s'y lisent, et une ligne qui commence par Ctrl+Z finit l'entrée, comme
Ctrl+D au terminal sous Linux.

    console.py --emulateur COMMANDE PROGRAMME
"""
import argparse
import os
import shutil
import sys
import tempfile

from commun import ICI, Echec, arguments, commande, comparer, jouer_console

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


def main(programme):
    with tempfile.TemporaryDirectory(prefix="magasin-") as dossier:
        shutil.copytree(os.path.join(os.path.dirname(ICI), "donnee"),
                        os.path.join(dossier, "donnee"))
        env = dict(os.environ, LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        try:
            ecran, statut = jouer_console(programme, dossier, FRAPPES, env, ctrl_z=True)
        except Echec as e:
            print(e)
            return 1
    ok = comparer("écran de la console", ECRAN, ecran)
    if statut != 0:
        print(f"statut {statut}, attendu 0")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="Le programme à la console de Wine.")
    arguments(analyse)
    args = analyse.parse_args()
    sys.exit(main(commande(args)))
