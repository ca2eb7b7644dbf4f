#!/usr/bin/env python3
"""Vérifie que les séances montrées dans un document sont ce qu'un terminal
affiche : chaque bloc de code précédé d'un commentaire

    <!-- séance : 2 | 80 120 | 4 | 9 -->

est rejoué dans un pseudo-terminal, sur les données livrées (donnee/), en
tapant chaque ligne quand le programme attend l'entrée. L'écho du terminal,
les tabulations développées tous les 8 caractères et les blancs de fin de
ligne doivent donner le bloc octet pour octet.

Avec --console (un programme Windows sous Wine), la séance est tapée dans la
console de Wine sur un pseudo-terminal, qui montre chaque ligne quand le
programme la lit : ce qu'elle affiche doit être le bloc, aux blancs de fin
de ligne près, qu'une console ne montre pas.

    exemples.py [--emulateur COMMANDE] [--console] PROGRAMME DOCUMENT
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from commun import (DELAI, RACINE, Echec, Indisponible, Suivi, arguments, commande, comparer,
                    jouer_console, lire_disponible, sauter, verifier_proc)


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


def jouer_sous_wine(programme, lignes):
    """Ce que la console de Wine montre de la séance, et le bloc attendu
    tel qu'une console le montre."""
    with tempfile.TemporaryDirectory(prefix="magasin-") as dossier:
        shutil.copytree(os.path.join(RACINE, "donnee"), os.path.join(dossier, "donnee"))
        frappes = "".join(l + "\r" for l in lignes).encode()
        env = dict(os.environ, LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        try:
            ecran, statut = jouer_console(programme, dossier, frappes, env)
        except Echec as e:
            raise SystemExit(str(e))
    if statut != 0:
        raise SystemExit(f"statut {statut}")
    return ecran.decode()


def main(programme, document, console=False):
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
        if console:
            attendu = "\n".join(l.rstrip(" ") for l in bloc.split("\n"))
            ok &= comparer(f"séance « {saisies} » à la console", attendu.encode(),
                           jouer_sous_wine(programme, lignes).encode())
            continue
        try:
            obtenu = jouer(programme, lignes)
        except Indisponible as e:
            return sauter(str(e))
        ok &= comparer(f"séance « {saisies} »", bloc.encode(), obtenu.encode())
    return 0 if ok else 1


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="Rejoue les séances d'un document.")
    analyse.add_argument("--console", action="store_true",
                         help="programme Windows : la séance tapée dans la console de Wine")
    arguments(analyse)
    analyse.add_argument("document")
    args = analyse.parse_args()
    sys.exit(main(commande(args), args.document, args.console))
