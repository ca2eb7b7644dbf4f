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

Avec --sans-tampon (programme compilé sans fopencookie, dont la sortie
n'a pas de tampon), la section « seance sans-tampon » remplace « seance »
quand elle existe : les erreurs s'y mêlent à la sortie dans l'ordre où le
programme les écrit.

Chaque séance est jouée trois fois : chaque saisie d'un bloc, puis coupée en
morceaux de 1 à 12 octets (deux tirages fixes) ; entre deux morceaux, ce qui
est visible doit prolonger l'attente précédente sans dépasser la suivante.
"""
import argparse
import fcntl
import os
import platform
import random
import re
import struct
import subprocess
import sys
import tempfile
import termios
import time

from rejouer import (ICI, SAUTE, arguments, commande, comparer, developper, instantane,
                     lire_sections, preparer)

DELAI = 10  # secondes pour atteindre une attente ou la fin
FERMER = "␄".encode()
# Numéro de l'appel système read, tel que /proc/PID/syscall le montre.
READ = {"x86_64": "0", "aarch64": "63"}


class Echec(Exception):
    pass


def etapes(seance):
    """[(sortie attendue, octets tapés ou None pour la fin)] : la sortie
    écrite avant d'attendre chaque saisie, puis la dernière, avant la fin."""
    morceaux = re.split("«(.*?)»".encode(), seance, flags=re.S)
    sorties, saisies = morceaux[0::2], morceaux[1::2]
    if FERMER in saisies[:-1]:
        raise SystemExit("«␄» ne peut être que la dernière saisie")
    return list(zip(sorties, saisies + [None]))


def en_lecture(pid):
    """Vrai si le programme dort dans read(0, ...)."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            champs = f.read().split()
    except OSError:
        return False
    return len(champs) > 1 and champs[0] == READ[platform.machine()] and champs[1] == "0x0"


def en_attente(fd):
    """Octets écrits vers le programme (tube ou pseudo-terminal) et pas
    encore lus par lui."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0" * 4))[0]


def lire_disponible(fd):
    """Ce que le programme a écrit et qui reste à lire sur fd, non bloquant.
    Un pseudo-terminal dont l'autre bout est fermé répond par EIO."""
    recu = b""
    while True:
        try:
            bloc = os.read(fd, 65536)
        except OSError:
            return recu
        if not bloc:
            return recu
        recu += bloc


def attendre_lecture(p, entree, relever):
    """Jusqu'à ce que p dorme dans read(0) avec rien à lire sur entree (vrai)
    ou se termine (faux) ; relever() recueille sa sortie en chemin. L'attente
    doit se voir trois fois de suite : le programme réveillé par une écriture
    peut dormir encore un instant dans l'ancien read. Sans entree (fermée),
    seule la fin compte."""
    fin, vu = time.monotonic() + DELAI, 0
    while time.monotonic() < fin:
        relever()
        if p.poll() is not None:
            relever()
            return False
        bloque = entree is not None and en_attente(entree) == 0 and en_lecture(p.pid)
        vu = vu + 1 if bloque else 0
        if vu == 3:
            relever()
            return True
        time.sleep(0.002)
    raise Echec(f"ni attente ni fin au bout de {DELAI} s")


class Programme:
    def __init__(self, commande, dossier):
        lecture, self.entree = os.pipe()
        self.sortie, ecriture = os.pipe()
        self.p = subprocess.Popen(commande, cwd=dossier, stdin=lecture,
                                  stdout=ecriture, stderr=ecriture)
        os.close(lecture)
        os.close(ecriture)
        os.set_blocking(self.sortie, False)
        self.recu = b""

    def relever(self):
        self.recu += lire_disponible(self.sortie)

    def attendre(self):
        """Vrai si le programme attend l'entrée, faux s'il a fini."""
        return attendre_lecture(self.p, self.entree, self.relever)

    def taper(self, octets):
        try:
            os.write(self.entree, octets)
        except BrokenPipeError:
            raise Echec("le programme s'est terminé avant la fin de la séance")

    def fermer(self):
        os.close(self.entree)
        self.entree = None

    def finir(self):
        if self.entree is not None:
            os.close(self.entree)
        try:
            self.p.wait(DELAI)
        except subprocess.TimeoutExpired:
            self.p.kill()
        self.relever()
        os.close(self.sortie)


def verifier(nom, attendu, obtenu):
    if not comparer(nom, attendu, obtenu):
        raise Echec(nom)


def jouer(programme, dossier, pas, tirage):
    """Une partie ; tirage None : chaque saisie d'un seul bloc."""
    prog = Programme(programme, dossier)
    try:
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


def main(programme, chemin, sans_tampon):
    if platform.machine() not in READ or not os.path.exists("/proc/self/syscall"):
        print("/proc/PID/syscall indisponible ici : séance sautée")
        return SAUTE
    entetes, sections, _ = lire_sections(chemin)
    _, ecrans, _ = lire_sections(os.path.join(ICI, "ecrans.txt"))
    seance = sections.get("seance sans-tampon") if sans_tampon else None
    pas = etapes(developper(seance or sections["seance"], ecrans))
    for tirage in (None, random.Random(1), random.Random(2)):
        with tempfile.TemporaryDirectory(prefix="magasin-") as dossier:
            avant = preparer(dossier, entetes, sections)
            try:
                jouer(programme, dossier, pas, tirage)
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
    analyse.add_argument("--sans-tampon", action="store_true",
                         help="programme sans fopencookie, dont la sortie n'a pas de tampon")
    arguments(analyse)
    analyse.add_argument("seance")
    args = analyse.parse_args()
    sys.exit(main(commande(args), args.seance, args.sans_tampon))
