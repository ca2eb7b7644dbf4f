#!/usr/bin/env python3
"""La réponse de Wine lui-même quand, sous charge, il ne démarre pas un
programme : le statut 1, et sur la sortie et les erreurs chaque ligne de
wine-echecs.txt, sans autre ligne que des vides. Cette règle n'est écrite
qu'ici : wine.sh la demande (statut 0 si c'est ce refus-là), les joueurs
l'importent (commun.jouer_console).
    refus_wine.py STATUT FICHIER...
    refus_wine.py --relances      (combien de relances au plus)
"""
import os
import sys

RELANCES = 5  # au plus, pour un même lancement

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine-echecs.txt"), "rb") as f:
    LIGNES = set(f.read().splitlines())


def refus_de_wine(octets, statut):
    """Vrai si octets (sortie et erreurs) et statut sont ce refus, et lui seul."""
    lignes = {l for l in octets.replace(b"\r", b"").split(b"\n") if l}
    return statut == 1 and lignes == LIGNES


if __name__ == "__main__":
    if sys.argv[1:] == ["--relances"]:
        print(RELANCES)
        sys.exit(0)
    vus = b""
    for nom in sys.argv[2:]:
        with open(nom, "rb") as f:
            vus += f.read() + b"\n"
    sys.exit(0 if refus_de_wine(vus, int(sys.argv[1])) else 1)
