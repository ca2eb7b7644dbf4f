#!/usr/bin/env python3
"""Rejoue une séance pas à pas à travers un vrai tube et regarde, chaque fois
que le programme attend l'entrée, ce qu'il a déjà écrit.

Une séance est un fichier .seance : en-têtes et sections comme un .cas (jeu:,
articles.txt, client.txt), et une section « seance » qui est la transcription
de la sortie standard et des erreurs mêlées (2>&1), où chaque «...» marque
des octets tapés. Avant chaque «...», le programme doit être bloqué sur la
lecture de l'entrée et avoir écrit exactement ce qui précède. «␄» ferme
l'entrée ; sans lui, le programme doit finir seul après la dernière saisie.
{{NOM}} cite un écran de tests/ecrans.txt.

Avec l'en-tête « terminal: oui », l'entrée, la sortie et les erreurs sont un
pseudo-terminal (sans écho ni traitement de la sortie, en mode canonique) :
«␄» y est Ctrl-D tapé, que le programme voit comme une fin d'entrée (en tête
de ligne) ou comme la fin d'une lecture (après des octets), et l'entrée n'est
jamais fermée ; «␄» peut alors suivre des octets ou venir avant d'autres
saisies.

Chaque séance est jouée trois fois : chaque saisie d'un bloc, puis coupée en
morceaux de 1 à 12 octets (deux tirages fixes) ; entre deux morceaux, ce qui
est visible doit prolonger l'attente précédente sans dépasser la suivante.
Sur un terminal, elle n'est jouée qu'en saisies entières : il ne passe au
programme une ligne qu'entière.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
import termios
import tty

from commun import (DELAI, Echec, Indisponible, Suivi, arguments, commande, comparer,
                    developper, ecrans_du_cas, instantane, lire_disponible, lire_sections,
                    preparer, sauter, verifier_proc)

FERMER = "␄".encode()
CTRL_D = b"\x04"


def etapes(seance, terminal):
    """[(sortie attendue, octets tapés ou None pour la fin)] : la sortie
    écrite avant d'attendre chaque saisie, puis la dernière, avant la fin."""
    morceaux = re.split("«(.*?)»".encode(), seance, flags=re.S)
    sorties, saisies = morceaux[0::2], morceaux[1::2]
    if terminal:
        saisies = [s.replace(FERMER, CTRL_D) for s in saisies]
    elif FERMER in saisies[:-1]:
        raise SystemExit("«␄» ne peut être que la dernière saisie")
    return list(zip(sorties, saisies + [None]))


class Programme:
    def __init__(self, commande, dossier, terminal):
        if terminal:
            # Le maître reçoit la sortie et prend ce qui est tapé.
            self.sortie, esclave = os.openpty()
            attributs = termios.tcgetattr(esclave)
            attributs[tty.OFLAG] &= ~termios.OPOST
            attributs[tty.LFLAG] &= ~(termios.ECHO | termios.ISIG)
            termios.tcsetattr(esclave, termios.TCSANOW, attributs)
            lecture = ecriture = esclave
        else:
            lecture, entree = os.pipe()
            self.sortie, ecriture = os.pipe()
        self.p = subprocess.Popen(commande, cwd=dossier, stdin=lecture,
                                  stdout=ecriture, stderr=ecriture)
        if terminal:
            # L'esclave reste ouvert ici : c'est là que se voit ce qui
            # reste à lire, et le maître ne perd rien à la fin du programme.
            self.suivi = Suivi(self.p, commande, esclave, self.relever,
                               ecriture=self.sortie, non_lus=CTRL_D)
        else:
            os.close(lecture)
            os.close(ecriture)
            self.suivi = Suivi(self.p, commande, entree, self.relever)
        os.set_blocking(self.sortie, False)
        self.recu = b""
        self.terminal = terminal

    def relever(self):
        self.recu += lire_disponible(self.sortie)

    def attendre(self):
        """Vrai si le programme attend l'entrée, faux s'il a fini."""
        return self.suivi.attendre()

    def taper(self, octets):
        try:
            self.suivi.ecrire(octets)
        except BrokenPipeError:
            raise Echec("le programme s'est terminé avant la fin de la séance")

    def fermer(self):
        self.suivi.fermer()

    def finir(self):
        if self.suivi.entree is not None and not self.terminal:
            self.suivi.fermer()
        try:
            self.p.wait(DELAI)
        except subprocess.TimeoutExpired:
            self.p.kill()
        self.relever()
        if self.terminal:
            os.close(self.suivi.entree)
        os.close(self.sortie)


def verifier(nom, attendu, obtenu):
    if not comparer(nom, attendu, obtenu):
        raise Echec(nom)


def jouer(programme, dossier, pas, tirage, terminal):
    """Une partie ; tirage None : chaque saisie d'un seul bloc."""
    prog = Programme(programme, dossier, terminal)
    try:
        verifier_proc(prog.p)
        vu = b""
        for n, (sortie, saisie) in enumerate(pas, 1):
            if saisie is None:
                if prog.attendre():
                    raise Echec("le programme attend encore après la dernière saisie")
                verifier("sortie à la fin", vu + sortie, prog.recu)
                break
            if not prog.attendre():
                verifier(f"sortie avant la saisie {n}", vu + sortie, prog.recu)
                raise Echec(f"le programme s'est terminé avant la saisie {n}")
            verifier(f"sortie visible à l'attente {n}, avant «{saisie.decode()}»",
                     vu + sortie, prog.recu)
            vu += sortie
            if saisie == FERMER:
                prog.fermer()
                continue
            suivante = vu + pas[n][0]
            derniere = pas[n][1] is None
            for i, morceau in enumerate(couper(saisie, tirage)):
                if i > 0 and not prog.attendre():
                    # Après la dernière saisie, le programme peut finir sans
                    # lire la fin de la ligne.
                    if derniere:
                        break
                    raise Echec(f"le programme s'est terminé au milieu de «{saisie.decode()}»")
                if i > 0 and not (prog.recu.startswith(vu) and suivante.startswith(prog.recu)):
                    verifier(f"sortie visible au milieu de «{saisie.decode()}»",
                             suivante, prog.recu)
                prog.taper(morceau)
        prog.finir()
        if prog.p.returncode != 0:
            raise Echec(f"statut {prog.p.returncode}, attendu 0")
    finally:
        if prog.p.poll() is None:
            prog.p.kill()
            prog.p.wait()


def couper(octets, tirage):
    if tirage is None:
        return [octets]
    morceaux, i = [], 0
    while i < len(octets):
        n = tirage.randint(1, 12)
        morceaux.append(octets[i:i + n])
        i += n
    return morceaux


def main(programme, chemin):
    entetes, sections, _ = lire_sections(chemin)
    ecrans = ecrans_du_cas(sections)
    terminal = entetes.get("terminal") == ["oui"]
    pas = etapes(developper(sections["seance"], ecrans), terminal)
    tirages = [None] if terminal else [None, random.Random(1), random.Random(2)]
    for tirage in tirages:
        with tempfile.TemporaryDirectory(prefix="magasin-") as dossier:
            avant = preparer(dossier, entetes, sections)
            try:
                jouer(programme, dossier, pas, tirage, terminal)
            except Indisponible as e:
                return sauter(str(e))
            except Echec as e:
                maniere = "saisies entières" if tirage is None else "saisies en morceaux"
                print(f"échec ({maniere}) : {e}")
                return 1
            if instantane(dossier) != avant:
                print("les fichiers du dossier d'exécution ont changé")
                return 1
    return 0


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="Rejoue une séance pas à pas.")
    arguments(analyse)
    analyse.add_argument("seance")
    args = analyse.parse_args()
    sys.exit(main(commande(args), args.seance))
