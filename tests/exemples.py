#!/usr/bin/env python3
"""Vérifie que les séances montrées dans un document sont ce qu'un terminal
affiche : chaque bloc de code précédé d'un commentaire

    <!-- séance : 2 | 80 120 | 4 | 9 -->

est rejoué dans un pseudo-terminal, sur les données livrées (donnee/), en
tapant chaque ligne quand le programme attend l'entrée. L'écho du terminal,
les tabulations développées tous les 8 caractères et les blancs de fin de
ligne doivent donner le bloc octet pour octet.

    exemples.py [--emulateur COMMANDE] PROGRAMME DOCUMENT
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from commun import (DELAI, ICI, Echec, Indisponible, Suivi, arguments, commande, comparer,
                    lire_disponible, sauter, verifier_proc)

RACINE = os.path.dirname(ICI)

SEANCE = re.compile(r"<!-- séance : (.*?) -->\n+```\n(.*?)```\n", re.S)


def jouer(programme, lignes):
    """Ce que le terminal montre de la séance, fins de ligne en \n."""
    maitre, esclave = os.openpty()
    recu = []
    with tempfile.TemporaryDirectory(prefix="magasin-") as dossier:
        shutil.copytree(os.path.join(RACINE, "donnee"), os.path.join(dossier, "donnee"))
        p = subprocess.Popen(programme, cwd=dossier, stdin=esclave, stdout=esclave,
                             stderr=esclave, start_new_session=True)
        os.set_blocking(maitre, False)
        suivi = Suivi(p, programme, esclave, lambda: recu.append(lire_disponible(maitre)), maitre)
        try:
            verifier_proc(p)
        except Indisponible:
            p.kill()
            raise
        for ligne in lignes:
            try:
                attend = suivi.attendre()
            except Echec:
                attend = False
            if not attend:
                p.kill()
                raise SystemExit(f"le programme n'attend pas la ligne « {ligne} »")
            suivi.ecrire(ligne.encode() + b"\n")
        try:
            p.wait(DELAI)
        except subprocess.TimeoutExpired:
            p.kill()
            raise SystemExit("le programme ne finit pas après la dernière ligne")
        os.close(esclave)
        recu.append(lire_disponible(maitre))
        os.close(maitre)
    texte = b"".join(recu).decode().replace("\r\n", "\n")
    return "".join(l.expandtabs(8) for l in texte.splitlines(keepends=True))


def main(programme, document):
    with open(document, encoding="utf-8") as f:
        seances = SEANCE.findall(f.read())
    if not seances:
        print(f"{document} : aucune séance")
        return 1
    try:
        os.close(os.openpty()[0])
    except OSError as e:
        return sauter(f"pas de pseudo-terminal ici ({e})")
    ok = True
    for saisies, bloc in seances:
        lignes = [s.strip() for s in saisies.split("|")]
        try:
            obtenu = jouer(programme, lignes)
        except Indisponible as e:
            return sauter(str(e))
        ok &= comparer(f"séance « {saisies} »", bloc.encode(), obtenu.encode())
    return 0 if ok else 1


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="Rejoue les séances d'un document.")
    arguments(analyse)
    analyse.add_argument("document")
    args = analyse.parse_args()
    sys.exit(main(commande(args), args.document))
