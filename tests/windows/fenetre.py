#!/usr/bin/env python3
"""La fenêtre d'un double clic, de bout en bout : sous Xvfb, le programme
Windows, copié avec les données d'exemple comme dans l'archive déballée, est
lancé dans une console à lui (« start /unix », ce que fait l'Explorateur) ; une
session y est tapée au clavier (xdotool). À la fin, la fenêtre doit montrer
« Appuyez sur Entrée pour fermer la fenêtre. » et rester, le programme
vivant, jusqu'à Entrée ; puis le programme finit et la fenêtre se ferme.
L'écran de la console est lu par ecran_console.exe (la console elle-même,
AttachConsole), jamais deviné d'une durée.

    fenetre.py --emulateur "wine.sh PREFIXE" PROGRAMME ECRAN_CONSOLE.EXE
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

# Ce que partagent les joueurs est dans tests/joueurs.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "joueurs"))
from commun import DELAI, RACINE, Echec, arguments, commande, sauter  # noqa: E402

FERMETURE = "Appuyez sur Entrée pour fermer la fenêtre."
INVITE = "Vous choisissez l'interface n°:"


def attendre(quoi, condition):
    """La valeur de condition() dès qu'elle est vraie, relue tant que le
    système ne l'a pas dite ; Echec au bout du délai des joueurs."""
    fin = time.monotonic() + DELAI
    while True:
        valeur = condition()
        if valeur:
            return valeur
        if time.monotonic() > fin:
            raise Echec(f"au bout de {DELAI} s, toujours pas : {quoi}")
        time.sleep(0.05)


class Bureau:
    """Un serveur X virtuel, et Wine dans son propre préfixe pour que sa
    console y ouvre ses fenêtres."""

    def __init__(self, wine, dossier):
        self.wine, self.dossier = wine, dossier
        lecture, ecriture = os.pipe()
        self.x = subprocess.Popen(["Xvfb", "-displayfd", str(ecriture), "-screen", "0",
                                   "1280x800x24", "-nolisten", "tcp"],
                                  pass_fds=[ecriture], stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        os.close(ecriture)
        with os.fdopen(lecture) as f:
            numero = f.readline().strip()
        if not numero:
            raise Echec("Xvfb n'a pas démarré")
        self.env = dict(os.environ, DISPLAY=f":{numero}")

    def lancer(self, *args, **options):
        return subprocess.run(self.wine + list(args), env=self.env, cwd=self.dossier,
                              capture_output=True, timeout=DELAI, **options)

    def ecran(self, outil, nom):
        """Le texte de la console du programme nom, ou None s'il ne tourne
        plus."""
        fichier = os.path.join(self.dossier, "ecran.txt")
        fini = self.lancer(outil, nom, "Z:" + fichier.replace("/", "\\"))
        if fini.returncode == 3:
            return None
        if fini.returncode != 0:
            raise Echec(f"ecran_console.exe : statut {fini.returncode}\n"
                        f"{fini.stdout.decode(errors='replace')}{fini.stderr.decode(errors='replace')}")
        with open(fichier, encoding="utf-8") as f:
            return f.read()

    def xdotool(self, *args):
        fini = subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              timeout=DELAI)
        return fini.stdout.decode().split() if fini.returncode == 0 else []

    def fermer(self):
        subprocess.run(self.wine + ["--arret"], env=self.env, capture_output=True)
        self.x.kill()
        self.x.wait()


def jouer(bureau, programme, outil):
    nom = os.path.basename(programme)
    exe = os.path.join(bureau.dossier, nom)
    shutil.copy(programme, exe)
    shutil.copytree(os.path.join(RACINE, "donnee"),
                    os.path.join(bureau.dossier, "donnee"))
    fini = bureau.lancer("start", "/unix", exe)
    if fini.returncode != 0:
        raise Echec(f"start /unix : statut {fini.returncode}")
    motif = nom.replace(".", "\\.") + "$"
    fenetre = attendre("la fenêtre de la console", lambda: bureau.xdotool("search", "--name", motif))[0]
    attendre("l'invite du choix de l'interface",
             lambda: (bureau.ecran(outil, nom) or "").rstrip().endswith(INVITE))
    bureau.xdotool("windowfocus", "--sync", fenetre)
    # Le responsable, la liste des articles, puis le programme se termine.
    for touches in ("1", "1"):
        bureau.xdotool("type", touches)
        bureau.xdotool("key", "Return")
    def fermeture():
        e = bureau.ecran(outil, nom)
        if e is None:
            raise Echec("le programme a fini sans attendre Entrée")
        return e if e.rstrip().endswith(FERMETURE) else None
    ecran = attendre("la ligne de fermeture", fermeture)
    if "101  35.00  25.00  8.90" not in ecran:
        raise Echec(f"la session n'a pas listé les articles d'exemple :\n{ecran}")
    # La fenêtre reste : le programme vit, l'écran n'a pas bougé, la fenêtre
    # est là.
    if bureau.ecran(outil, nom) != ecran or not bureau.xdotool("search", "--name", motif):
        raise Echec("la fenêtre n'est pas restée après la ligne de fermeture")
    bureau.xdotool("windowfocus", "--sync", fenetre)
    bureau.xdotool("key", "Return")
    attendre("la fin du programme après Entrée", lambda: bureau.ecran(outil, nom) is None)
    attendre("la fenêtre fermée", lambda: not bureau.xdotool("search", "--name", motif))
    print(ecran.rstrip().splitlines()[-1])


def main(wine, programme, outil):
    for outil_x, paquet in (("Xvfb", "xvfb"), ("xdotool", "xdotool")):
        if shutil.which(outil_x) is None:
            return sauter(f"{outil_x} manque (paquet Debian {paquet})")
    with tempfile.TemporaryDirectory(prefix="magasin-fenetre-") as dossier:
        bureau = Bureau(wine, dossier)
        try:
            jouer(bureau, programme, outil)
        except (Echec, subprocess.TimeoutExpired) as e:
            print(e)
            return 1
        finally:
            bureau.fermer()
    print("fenêtre d'un double clic : ligne de fermeture montrée, fenêtre gardée jusqu'à Entrée")
    return 0


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="La fenêtre d'un double clic, sous Xvfb.")
    arguments(analyse)
    analyse.add_argument("outil", help="ecran_console.exe")
    args = analyse.parse_args()
    emulateur = commande(args)[:-1]
    sys.exit(main(emulateur, os.path.abspath(args.programme), os.path.abspath(args.outil)))
