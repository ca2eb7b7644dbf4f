#!/usr/bin/env python3
"""Banc de mesure de magasin (pas un test) : compile en Release, puis mesure
pour chaque scénario le temps écoulé, le temps CPU et la mémoire résidente
maximale du processus entier (GNU time, paquet Debian « time »), médiane de
plusieurs lancements.

    python3 bench/mesurer.py [--repetitions N] [--operations N] [--profil]
                             [--cycles N] [--programme CHEMIN]

--profil compte aussi, avec callgrind, la part des instructions exécutées
dans le programme lui-même et dans la bibliothèque C.

Une deuxième table suit une longue session client donnée d'avance sur
l'entrée : instructions par cycle de menu et au démarrage (callgrind),
appels write(2) par cycle (strace -c), temps écoulé vers un fichier et vers
un tube. --programme mesure un autre exécutable (une version antérieure,
par exemple) au lieu de compiler celui du dépôt.

La dernière table donne le coût d'une conversion "%.2f" et "%d" en
instructions, par le programme (src/systeme/nombres.cpp) et par snprintf
(banc bench/nombres.cpp, compilé en Release).

--reference ne mesure que la longue session, comparée à la référence
durcie : le commit 08aa5b1 (un printf par ligne, la sortie vidée avant
chaque lecture) compilé avec les drapeaux de la Release livrée, puis le
dépôt et la référence avec ceux de dpkg-buildflags (hardening=+all, CPPFLAGS
ajoutés à CXXFLAGS comme le fait debhelper pour CMake). La longue session
prend les références 1 à 5 de la table de 100 ; --fond, les références 96
à 100 ; --magasin, la table d'un magasin, dont presque chaque nombre a trois
chiffres ou plus (références et clients de 1001 à 1100, prix de 100 à 999).
"""
import argparse
import contextlib
import shlex
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAMME = os.path.join(RACINE, "build", "release", "magasin")
BANC_NOMBRES = os.path.join(RACINE, "build", "release", "banc_nombres")
CENT = os.path.join(RACINE, "tests", "jeux", "cent")
LIVREES = os.path.join(RACINE, "donnee")
TIME = "/usr/bin/time"
# L'environnement des comptes de callgrind : au démarrage, l'éditeur de
# liens parcourt toutes les variables, et le compte dépendrait sinon de
# celles de l'appelant.
ENVIRONNEMENT = {"PATH": "/usr/bin:/bin"}
REFERENCE = "08aa5b1"
# Les drapeaux de la Release livrée, que 08aa5b1 ne posait pas lui-même.
DURCIE = {"CMAKE_BUILD_TYPE": "Release",
          "CMAKE_CXX_FLAGS": "-D_FORTIFY_SOURCE=2 -fstack-protector-strong",
          "CMAKE_POSITION_INDEPENDENT_CODE": "ON",
          "CMAKE_EXE_LINKER_FLAGS": "-pie -Wl,-z,relro -Wl,-z,now"}


def compiler():
    for etape in (["cmake", "--preset", "release"], ["cmake", "--build", "--preset", "release"]):
        subprocess.run(etape, cwd=RACINE, check=True, stdout=subprocess.DEVNULL)


def session_client(operations):
    """Cycles d'ajouts, récapitulatif, changements, retraits et remise à zéro
    sur les 100 articles (1 kg, 1 L chacun) : au moins `operations` opérations."""
    morceaux = ["2\n100000 100000 1\n"]
    faites = 0
    while faites < operations:
        for ref in range(1, 11):
            morceaux.append(f"2\n{ref}\n{ref}\n")
        morceaux.append("1\n")
        for ref in range(1, 6):
            morceaux.append(f"4\n{ref}\n{ref * 3}\n")
        for ref in range(6, 11):
            morceaux.append(f"3\n{ref}\n")
        morceaux.append("5\n")
        faites += 22
    morceaux.append("9\n")
    return "".join(morceaux).encode(), faites


# Un cycle de menu : 28 invites, 11 passages par le menu, sur les références
# premiere à premiere + 4 ; chacune ajoutée en autant d'exemplaires que son
# rang dans la table (ou que son rang dans le cycle, avec petites).
def cycle(premiere, petites=False):
    refs = range(premiere, premiere + 5)
    return ("".join(f"2\n{ref}\n{ref - premiere + 1 if petites else ref}\n" for ref in refs) +
            "1\n" +
            "".join(f"4\n{ref}\n{(ref - premiere + 1) * 3}\n" for ref in refs[:3]) +
            f"3\n{refs[4]}\n" + "5\n")


INVITES_PAR_CYCLE = 28


def session_cycles(cycles, fond=False):
    """Client admis sur les 100 articles, `cycles` cycles de menu, puis 9 ; avec
    fond, les références sont les 5 dernières de la table (chaque recherche
    la parcourt presque entière), sinon les 5 premières."""
    return ("2\n100000 100000 1\n" + cycle(96 if fond else 1) * cycles + "9\n").encode()


# La table d'un magasin : références et numéros de client de 1001 à 1100,
# poids, volumes, prix et cagnottes de 100 à 999 unités, avec leurs
# centimes.
def table_du_magasin(dossier):
    os.makedirs(dossier)
    with open(os.path.join(dossier, "articles.txt"), "w") as f:
        for i in range(100):
            f.write(f"{1001 + i} {100 + i * 37 % 900}.{i * 13 % 100:02d} "
                    f"{120 + i * 53 % 800}.50 {149 + i * 71 % 850}.90\n")
    with open(os.path.join(dossier, "client.txt"), "w") as f:
        for i in range(100):
            f.write(f"{1001 + i} {100 + i * 29 % 900}.{i * 7 % 100:02d} 0\n")


def session_du_magasin(cycles):
    """Sur la table d'un magasin, le client 1001 et `cycles` cycles de menu
    sur les références 1001 à 1005, chacune de 1 à 5 exemplaires : presque
    chaque nombre écrit ou lu a trois chiffres ou plus."""
    return ("2\n100000 100000 1001\n" + cycle(1001, petites=True) * cycles + "9\n").encode()


@contextlib.contextmanager
def dossier_de_lancement(donnees, entree):
    """Un dossier où donnee/ est une copie de `donnees`, et l'entrée dans un
    fichier relu depuis le début : (dossier, fichier d'entrée)."""
    with tempfile.TemporaryDirectory(prefix="banc-") as dossier, tempfile.TemporaryFile() as f:
        shutil.copytree(donnees, os.path.join(dossier, "donnee"))
        f.write(entree)
        f.seek(0)
        yield dossier, f


def callgrind(entree, lire, commande=None, donnees=CENT):
    """Lance le programme (ou commande) sous callgrind sur les 100 articles
    (ou les tables de donnees) ; rend ce que `lire` tire du fichier de
    résultats."""
    with dossier_de_lancement(donnees, entree) as (dossier, f):
        sortie = os.path.join(dossier, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={sortie}"]
                       + (commande or [PROGRAMME]),
                       cwd=dossier, stdin=f, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=True, env=ENVIRONNEMENT)
        return lire(sortie)


def total_callgrind(sortie):
    with open(sortie) as f:
        for ligne in f:
            if ligne.startswith("summary:"):
                return int(ligne.split()[1])
    raise SystemExit("callgrind : pas de total")


def instructions(entree, donnees=CENT):
    """Instructions comptées par callgrind pour un lancement complet."""
    return callgrind(entree, total_callgrind, donnees=donnees)


def ecritures(entree):
    """Appels write(2), la sortie allant dans un tube."""
    with dossier_de_lancement(CENT, entree) as (dossier, f):
        rapport = os.path.join(dossier, "strace")
        subprocess.Popen(["strace", "-c", "-e", "trace=write", "-o", rapport, PROGRAMME],
                         cwd=dossier, stdin=f, stdout=subprocess.PIPE).communicate()
        with open(rapport) as r:
            for ligne in r:
                mots = ligne.split()
                if mots and mots[-1] == "write":
                    return int(mots[-2] if len(mots) == 5 else mots[3])
    return 0


def ecoule(entree, vers_tube):
    """Temps écoulé d'un lancement, sortie vers un fichier ou vers cat."""
    with dossier_de_lancement(CENT, entree) as (dossier, f), \
            open(os.path.join(dossier, "sortie"), "wb") as fichier:
        lecteur = None
        if vers_tube:
            lecteur = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        debut = time.perf_counter()
        subprocess.Popen([PROGRAMME], cwd=dossier, stdin=f,
                         stdout=lecteur.stdin if lecteur else fichier).wait()
        duree = time.perf_counter() - debut
        if lecteur:
            lecteur.stdin.close()
            lecteur.wait()
    return duree


def tube(cycles, fois, fond):
    longue = session_cycles(cycles, fond)
    demarrage = instructions(b"3\n")
    i0, i1 = instructions(session_cycles(0)), instructions(longue)
    w = ecritures(longue)
    refs = "96 à 100" if fond else "1 à 5"
    print(f"\nsession donnée d'avance, {cycles} cycles de menu ({INVITES_PAR_CYCLE} invites chacun,"
          f" références {refs})")
    lignes = [("instructions au démarrage (choix 3, fin)", f"{demarrage:,}".replace(",", " ")),
              ("instructions, client sur 2 x 100 puis 9", f"{i0:,}".replace(",", " ")),
              (f"instructions, session entière ({cycles} cycles)", f"{i1:,}".replace(",", " ")),
              ("instructions par cycle", f"{(i1 - i0) // cycles:,}".replace(",", " ")),
              ("appels write(2) par cycle, sortie dans un tube", f"{w / cycles:.2f} ({w} en tout)")]
    for nom, valeur in lignes:
        print(f"  {nom:<50} {valeur:>20}")
    for nom, vers_tube in (("vers un fichier", False), ("vers un tube (cat)", True)):
        t = statistics.median(ecoule(longue, vers_tube) for _ in range(fois))
        print(f"  {'temps écoulé, ' + nom:<50} {t * 1000:>17.1f} ms")


def conversions(n=100000):
    """Instructions par conversion, différence entre n conversions et aucune."""
    for etape in (["cmake", "--preset", "release"],
                  ["cmake", "--build", "--preset", "release", "--target", "banc_nombres"]):
        subprocess.run(etape, cwd=RACINE, check=True, stdout=subprocess.DEVNULL)
    print("\ncoût d'une conversion (instructions, callgrind)")
    for nom, mode in (("%.2f par le programme", "reel"), ("%.2f par snprintf", "reel-printf"),
                      ("%d par le programme", "entier"), ("%d par snprintf", "entier-printf")):
        i0, i1 = (callgrind(b"", total_callgrind, [BANC_NOMBRES, str(k), mode]) for k in (0, n))
        print(f"  {nom:<50} {(i1 - i0) / n:>20.1f}")


def drapeaux_dpkg():
    """Les variables de CMake d'une construction du paquet : ce que
    dpkg-buildflags donne avec hardening=+all, CPPFLAGS compris."""
    env = dict(os.environ, DEB_BUILD_MAINT_OPTIONS="hardening=+all")
    valeurs = {}
    for nom in ("CXXFLAGS", "CPPFLAGS", "LDFLAGS"):
        valeurs[nom] = subprocess.run(["dpkg-buildflags", "--get", nom], env=env, check=True,
                                      capture_output=True, text=True).stdout.strip()
    return {"CMAKE_BUILD_TYPE": "None",
            "CMAKE_CXX_FLAGS": f"{valeurs['CXXFLAGS']} {valeurs['CPPFLAGS']}",
            "CMAKE_EXE_LINKER_FLAGS": valeurs["LDFLAGS"]}


def construire(source, dossier, variables):
    """Le programme de source, compilé dans dossier avec ces variables."""
    options = [f"-D{nom}={valeur}" for nom, valeur in variables.items()]
    for etape in (["cmake", "-S", source, "-B", dossier, "-DBUILD_TESTING=OFF"] + options,
                  ["cmake", "--build", dossier, "--target", "magasin", "-j", str(os.cpu_count())]):
        subprocess.run(etape, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(dossier, "magasin")


def comparer_a_la_reference(cycles, fond, magasin):
    """La longue session et le démarrage, le dépôt contre la référence, dans
    les deux compilations."""
    global PROGRAMME
    with tempfile.TemporaryDirectory(prefix="banc-reference-") as dossier:
        donnees = CENT
        longue = session_cycles(cycles, fond)
        if magasin:
            donnees = os.path.join(dossier, "magasin")
            table_du_magasin(donnees)
            longue = session_du_magasin(cycles)
        source = os.path.join(dossier, "source")
        os.mkdir(source)
        archive = subprocess.run(["git", "-C", RACINE, "archive", REFERENCE], check=True,
                                 capture_output=True).stdout
        subprocess.run(["tar", "-x", "-C", source], input=archive, check=True)
        dpkg = drapeaux_dpkg()
        paires = [("Release livrée", construire(source, os.path.join(dossier, "r"), DURCIE),
                   PROGRAMME),
                  ("dpkg-buildflags", construire(source, os.path.join(dossier, "d"), dpkg),
                   construire(RACINE, os.path.join(dossier, "p"), dpkg))]
        refs = "1001 à 1005 d'un magasin" if magasin else "96 à 100" if fond else "1 à 5"
        print(f"session donnée d'avance, {cycles} cycles (références {refs}), contre "
              f"{REFERENCE} durci (instructions, callgrind)")
        print(f"  {'':<34} {'référence':>12} {'programme':>12} {'rapport':>8}")
        for nom, reference, programme in paires:
            for quoi, entree in (("session", longue), ("démarrage", b"3\n")):
                mesures = []
                for PROGRAMME in (reference, programme):
                    mesures.append(instructions(entree, donnees))
                a, b = (f"{m:,}".replace(",", " ") for m in mesures)
                print(f"  {nom + ', ' + quoi:<34} {a:>12} {b:>12} {mesures[1] / mesures[0]:>8.4f}")
        print("  drapeaux de dpkg-buildflags : " + shlex.join(
            f"{nom}={valeur}" for nom, valeur in dpkg.items()))


def lancer(donnees, entree):
    """Un processus : (écoulé, CPU, mémoire maximale en Kio).

    Le programme est lancé par GNU time, dont %M donne la mémoire maximale du
    programme lui-même (et non celle de Python, qui a fait le fork). Écoulé
    et CPU viennent de l'horloge et de wait4, à la microseconde ; ils
    comptent aussi le petit lanceur."""
    with dossier_de_lancement(donnees, entree) as (dossier, f):
        mesure = os.path.join(dossier, "memoire")
        debut = time.perf_counter()
        p = subprocess.Popen([TIME, "-o", mesure, "-f", "%M", PROGRAMME], cwd=dossier,
                             stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, statut, usage = os.wait4(p.pid, 0)
        ecoule = time.perf_counter() - debut
        if statut != 0:
            raise SystemExit(f"statut {statut}")
        with open(mesure) as m:
            memoire = int(m.read().split()[-1])
    return ecoule, usage.ru_utime + usage.ru_stime, memoire


def serie(donnees, entree, fois):
    """Un lancement fait `fois` processus d'affilée ; totaux de temps, maximum de mémoire."""
    e = c = m = 0
    for _ in range(fois):
        a, b, d = lancer(donnees, entree)
        e, c, m = e + a, c + b, max(m, d)
    return e, c, m


def profil(entree):
    """Part des instructions dans magasin et dans la libc (callgrind)."""
    rapport = callgrind(entree, lambda sortie: subprocess.run(
        ["callgrind_annotate", "--threshold=100", sortie],
        capture_output=True, text=True, check=True).stdout)
    total, par_objet = 0, {}
    for ligne in rapport.splitlines():
        mots = ligne.split()
        if len(mots) >= 2 and mots[0].replace(",", "").isdigit() and "[" in ligne:
            n = int(mots[0].replace(",", ""))
            objet = os.path.basename(ligne.rsplit("[", 1)[1].rstrip("]"))
            par_objet[objet] = par_objet.get(objet, 0) + n
            total += n
    return total, par_objet


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--repetitions", type=int, default=5)
    a.add_argument("--operations", type=int, default=100000)
    a.add_argument("--profil", action="store_true")
    a.add_argument("--cycles", type=int, default=300)
    a.add_argument("--fond", action="store_true",
                   help="la longue session sur les dernières références de la table")
    a.add_argument("--magasin", action="store_true",
                   help="la longue session sur la table d'un magasin (nombres de 100 et plus)")
    a.add_argument("--programme")
    a.add_argument("--reference", action="store_true",
                   help=f"la longue session seule, contre {REFERENCE} durci, dans les deux compilations")
    args = a.parse_args()
    for outil, paquet in ((TIME, "time"), ("valgrind", "valgrind"), ("strace", "strace")):
        if not shutil.which(outil):
            raise SystemExit(f"{outil} manque : apt-get install {paquet}")
    global PROGRAMME
    if args.programme:
        PROGRAMME = os.path.abspath(args.programme)
    else:
        compiler()
    if args.reference:
        return comparer_a_la_reference(args.cycles, args.fond, args.magasin)
    longue, nb = session_client(args.operations)
    courte, nb_court = session_client(args.operations // 10)
    scenarios = [
        ("démarrage et sortie (données livrées)", LIVREES, b"2\n80 120\n4\n9\n", 1),
        ("chargement de deux fichiers de 100", CENT, b"1\n0\n", 1),
        (f"session client, {nb_court} opérations", CENT, courte, 1),
        (f"session client, {nb} opérations", CENT, longue, 1),
        ("responsable, 200 lancements (liste de 100)", CENT, b"1\n1\n", 200),
    ]
    print(f"{'scénario':<46} {'écoulé':>10} {'CPU':>10} {'mémoire max':>12}")
    for nom, donnees, entree, fois in scenarios:
        mesures = [serie(donnees, entree, fois) for _ in range(args.repetitions)]
        e = statistics.median(m[0] for m in mesures)
        c = statistics.median(m[1] for m in mesures)
        r = statistics.median(m[2] for m in mesures)
        print(f"{nom:<46} {e * 1000:>8.1f} ms {c * 1000:>7.1f} ms {r:>8d} Kio")
    tube(args.cycles, args.repetitions, args.fond)
    conversions()
    if args.profil:
        entree, n = session_client(2200)
        total, par_objet = profil(entree)
        chiffre = f"{total:,}".replace(",", " ")
        print(f"\ncallgrind, session de {n} opérations : {chiffre} instructions")
        for objet, compte in sorted(par_objet.items(), key=lambda x: -x[1]):
            if 1000 * compte >= total:
                print(f"  {objet:<30} {100 * compte / total:5.1f} %")


if __name__ == "__main__":
    sys.exit(main())
