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

DELAI = 60  # secondes : au-delà, le programme est tenu pour bloqué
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


class Indisponible(Exception):
    """Le système ne dit pas où en est le programme : séance sautée."""


def lire_proc(p, nom):
    """/proc/PID/NOM du programme, ou None s'il vient de finir."""
    try:
        with open(f"/proc/{p.pid}/{nom}") as f:
            return f.read()
    except OSError as e:
        if p.poll() is not None:
            return None
        raise Indisponible(f"/proc/PID/{nom} illisible ({e.strerror})")


def en_lecture(p):
    """Vrai si le programme dort dans read(0, ...) (faux s'il tourne, fait
    autre chose ou a fini)."""
    champs = (lire_proc(p, "syscall") or "").split()
    return len(champs) > 1 and champs[0] == READ[platform.machine()] and champs[1] == "0x0"


def octets_lus(p):
    """Octets que le programme a lus jusqu'ici, tous fichiers confondus
    (rchar de /proc/PID/io), ou None s'il a fini."""
    io = lire_proc(p, "io")
    if io is None:
        return None
    return int(re.search(r"^rchar: (\d+)$", io, re.M).group(1))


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


class Suivi:
    """Ce que le programme a lu de ce qu'on lui écrit. Il attend quand il
    dort dans read(0) après avoir lu tout ce qu'on lui a écrit depuis sa
    dernière attente : un programme encore endormi dans l'ancien read, des
    octets encore en route vers lui (pseudo-terminal), ne passent pas pour
    une attente. rchar est relevé avant et après l'appel système, et doit
    n'avoir pas bougé : le read où il dort a commencé après toutes les
    lectures comptées, donc après ces octets, et rchar est exact pour
    l'attente suivante (des fichiers lus entre deux relevés le fausseraient)."""

    def __init__(self, p, entree, relever, ecriture=None):
        """entree : où se voit ce qui reste à lire (le tube, ou l'esclave
        d'un pseudo-terminal) ; ecriture : où l'on écrit, entree par défaut
        (le maître d'un pseudo-terminal)."""
        self.p, self.entree, self.relever = p, entree, relever
        self.ecriture = entree if ecriture is None else ecriture
        self.lus = 0  # rchar à la dernière attente constatée
        self.ecrits = 0  # octets écrits depuis

    def ecrire(self, octets):
        os.write(self.ecriture, octets)
        self.ecrits += len(octets)

    def fermer(self):
        os.close(self.entree)
        self.entree = None

    def attendre(self):
        """Jusqu'à ce que le programme attende l'entrée (vrai) ou se termine
        (faux) ; relever() recueille sa sortie en chemin. Sans entrée (fermée),
        seule la fin compte. Le délai ne sert qu'à ne pas rester pris pour
        toujours derrière un programme bloqué ailleurs."""
        fin = time.monotonic() + DELAI
        while time.monotonic() < fin:
            self.relever()
            if self.p.poll() is not None:
                self.relever()
                return False
            if self.entree is not None:
                lus = octets_lus(self.p)
                if (lus is not None and lus >= self.lus + self.ecrits
                        and en_lecture(self.p) and en_attente(self.entree) == 0
                        and octets_lus(self.p) == lus):
                    self.lus, self.ecrits = lus, 0
                    self.relever()
                    return True
            time.sleep(0.002)
        raise Echec(f"ni attente ni fin au bout de {DELAI} s")


def verifier_proc(p):
    """Indisponible si /proc ne dit pas où en est le programme p."""
    if platform.machine() not in READ:
        raise Indisponible(f"numéro de read inconnu pour {platform.machine()}")
    lire_proc(p, "syscall")
    lire_proc(p, "io")


class Programme:
    def __init__(self, commande, dossier):
        lecture, entree = os.pipe()
        self.sortie, ecriture = os.pipe()
        self.p = subprocess.Popen(commande, cwd=dossier, stdin=lecture,
                                  stdout=ecriture, stderr=ecriture)
        os.close(lecture)
        os.close(ecriture)
        os.set_blocking(self.sortie, False)
        self.recu = b""
        self.suivi = Suivi(self.p, entree, self.relever)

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
        if self.suivi.entree is not None:
            self.suivi.fermer()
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
    _, ecrans, _ = lire_sections(os.path.join(ICI, "ecrans.txt"))
    pas = etapes(developper(sections["seance"], ecrans))
    for tirage in (None, random.Random(1), random.Random(2)):
        with tempfile.TemporaryDirectory(prefix="magasin-") as dossier:
            avant = preparer(dossier, entetes, sections)
            try:
                jouer(programme, dossier, pas, tirage)
            except Indisponible as e:
                print(f"{e} : séance sautée")
                return SAUTE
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
