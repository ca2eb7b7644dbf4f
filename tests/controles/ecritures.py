#!/usr/bin/env python3
"""Compare les écritures de deux programmes : la suite des appels write(2)
sur la sortie standard et les erreurs (descripteur et taille, dans l'ordre,
relevés par strace), et ce qu'ils écrivent, sur chaque cas de tests/cas,
chaque séance de tests/pas-a-pas, les séances du README et des sessions
tirées au hasard comme celles du fuzz.

Un cas dont l'en-tête « ecart-voulu: RAISON » dit qu'il montre une faute
réparée depuis (ce que la référence faisait mal) n'est pas comparé ; il est
nommé avec sa raison. Une session tirée dont l'écart vient seulement d'une
de ces fautes (un sous-normal hexadécimal mal arrondi, un fichier à marque
d'ordre des octets) est admise, comptée à part et nommée.

Chaque cas et chaque session est joué trois fois : sortie et erreurs sur deux
tubes, sur un même tube (2>&1), et sur un pseudo-terminal (la sortie y va par
ligne). Le premier programme fait référence : un programme déjà livré, ou
celui d'un commit, compilé en Release dans un dossier temporaire.

    ecritures.py [--commit COMMIT | --reference PROGRAMME]
                 [--aleatoires N] [--graine G] [--cas MOTIF] PROGRAMME
"""
import argparse
import ctypes
import ctypes.util
import fractions
import multiprocessing
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import threading

# Ce que partagent les joueurs est dans tests/joueurs.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "joueurs"))
import commun  # noqa: E402
import fuzz  # noqa: E402

ICI = commun.TESTS
RACINE = commun.RACINE

DELAI = commun.DELAI
APPEL = re.compile(r"^[\d.]+ (write|dup|close)\((\d+)(?:, .*, (\d+))?\) += (-?\d+)", re.M)
EXECVE = re.compile(r'^([\d.]+) execve\("([^"]*)"', re.M)


def strace(trace):
    """strace, un fichier trace.PID par processus (sans lignes
    interrompues par un autre processus), chaque appel daté : les processus
    se rangent par l'heure de leur execve (les numéros reviennent à zéro)."""
    return ["strace", "-ff", "-ttt", "-qq", "-s", "0", "-o", trace,
            "-e", "trace=write,execve,dup,close", "-e", "signal=none"]


def ecritures(trace, programme):
    """Les write(2) sur 1 et 2 de chaque processus qui a lancé programme, dans
    l'ordre : [[(fd, taille, rendu)...] par processus]. Une copie de 1 ou 2
    par dup(2) compte pour l'original : perror de la bibliothèque C de GNU
    écrit par une copie des erreurs quand elles sont un terminal."""
    resultat = []
    dossier, prefixe = os.path.split(trace)
    for nom in [n for n in os.listdir(dossier) if n.startswith(prefixe + ".")]:
        chemin = os.path.join(dossier, nom)
        with open(chemin) as f:
            texte = f.read()
        os.unlink(chemin)
        lances = [float(t) for t, c in EXECVE.findall(texte)
                  if os.path.realpath(c) == os.path.realpath(programme)]
        if not lances:
            continue
        fds, suite = {1: 1, 2: 2}, []
        for appel, fd, taille, rendu in APPEL.findall(texte):
            fd, rendu = int(fd), int(rendu)
            if appel == "dup" and fd in fds and rendu >= 0:
                fds[rendu] = fds[fd]
            elif appel == "close" and fd > 2:
                fds.pop(fd, None)
            elif appel == "write" and fd in fds:
                suite.append((fds[fd], int(taille), rendu))
        resultat.append((lances[0], suite))
    return [suite for _, suite in sorted(resultat)]


def lancer(programme, dossier, entree, lancements, mode):
    """(octets vus, écritures) : la sortie et les erreurs séparées (mode
    « tubes »), mêlées (« 2>&1 ») ou sur un pseudo-terminal (« terminal »)."""
    with tempfile.TemporaryDirectory(prefix="ecritures-") as traces, \
            tempfile.TemporaryFile() as fichier:
        trace = os.path.join(traces, "trace")
        fichier.write(entree)
        fichier.flush()
        fichier.seek(0)
        vus = b""
        for _ in range(lancements):
            stdin = fichier if lancements > 1 else None
            commande = strace(trace) + [programme]
            if mode == "terminal":
                vus += terminal(commande, dossier, stdin or subprocess.PIPE,
                                entree if lancements == 1 else None)
                continue
            p = subprocess.run(commande, cwd=dossier, stdin=stdin,
                               input=entree if lancements == 1 else None,
                               stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT if mode == "2>&1" else subprocess.PIPE,
                               timeout=DELAI)
            vus += p.stdout + b"\0" + (p.stderr or b"")
        return vus, ecritures(trace, programme)


# Écrite par le lanceur sur le terminal après la fin du programme : elle
# arrive derrière tout ce que le programme y a écrit (un terminal garde
# l'ordre), et dit que le maître a tout rendu. Sans saut de ligne, le
# terminal ne la change pas.
FIN_TERMINAL = b"\x1b[fin-des-ecritures]"


def terminal(commande, dossier, stdin, entree):
    """Ce que le programme écrit sur un pseudo-terminal. Le lanceur garde
    l'esclave ouvert : le maître ne répond jamais EIO avant d'avoir tout
    rendu, et la marque de fin, écrite après la fin du programme, dit quand
    tout est lu."""
    maitre, esclave = os.openpty()
    p = subprocess.Popen(commande, cwd=dossier, stdin=stdin, stdout=esclave,
                         stderr=esclave)
    recu = bytearray()

    def lire():
        while not recu.endswith(FIN_TERMINAL):
            bloc = os.read(maitre, 65536)
            if not bloc:
                return
            recu.extend(bloc)
    lecteur = threading.Thread(target=lire)
    lecteur.start()
    if entree is not None:
        try:
            p.stdin.write(entree)
            p.stdin.close()
        except BrokenPipeError:
            pass
    try:
        p.wait(DELAI)
    finally:
        os.write(esclave, FIN_TERMINAL)
        lecteur.join(DELAI)
        os.close(esclave)
        os.close(maitre)
    if not recu.endswith(FIN_TERMINAL):
        raise subprocess.TimeoutExpired(commande, DELAI)
    return bytes(recu[:-len(FIN_TERMINAL)])


def essais():
    """(nom, fichiers, entrée, lancements) de chaque cas et de chaque entrée
    d'une table."""
    liste = []
    for racine, _, noms in sorted(os.walk(os.path.join(ICI, "cas"))):
        for nom in sorted(noms):
            if not nom.endswith(".cas"):
                continue
            chemin = os.path.join(racine, nom)
            entetes, sections, _ = commun.lire_sections(chemin)
            if entetes.get("locale"):
                continue  # la locale ne change rien au programme
            if entetes.get("ecart-voulu"):
                print(f"écarté : {os.path.relpath(chemin, ICI)} ({entetes['ecart-voulu'][0]})")
                continue
            fichiers = commun.donnees_du_cas(entetes, sections)
            lancements = int(entetes.get("lancements", ["1"])[0])
            ecrans = commun.ecrans_du_cas(sections)
            for etiquette, entree in commun.entrees(sections).items():
                liste.append((os.path.relpath(chemin, ICI) + (f" [{etiquette}]" if etiquette else ""),
                              fichiers, commun.developper(entree, ecrans), lancements))
    return liste


def au_hasard(n, graine):
    r = random.Random(graine)
    semences = fuzz.graines(sans_ecarts=True)
    liste = []
    for k in range(n):
        stdin, art, cli = fuzz.essai(r, semences)
        liste.append((f"hasard {graine}:{k}", {"articles.txt": art, "client.txt": cli}, stdin, 1))
    return liste


# --- Écarts admis dans une session tirée --------------------------------
# La référence a deux fautes que le programme a réparées : la bibliothèque C
# de GNU 2.36 arrondit mal certains sous-normaux hexadécimaux
# (0x1.000001p-150 lui donne 0), et elle ne lisait pas les fichiers de
# données à marque d'ordre des octets (UTF-8 ou UTF-16). Une session tirée
# qui diffère, et dont chacun de ces jetons ou fichiers est remplacé par ce
# que le programme en lit (l'arrondi exact en hexadécimal exact, le texte
# décodé), ne doit plus différer : l'écart est alors admis, compté à part et
# nommé. Tout autre écart reste un échec.

JETON = re.compile(rb"[+-]?(?:0[xX](?:[0-9a-fA-F]+\.?[0-9a-fA-F]*|\.[0-9a-fA-F]+)(?:[pP][+-]?\d+)?"
                   rb"|(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)")
LIBC = ctypes.CDLL(ctypes.util.find_library("c"))
LIBC.strtof.restype = ctypes.c_float
LIBC.strtof.argtypes = [ctypes.c_char_p, ctypes.c_void_p]


def valeur_exacte(jeton):
    """La valeur exacte du jeton, en fraction."""
    texte = jeton.decode().lower()
    moins = texte.startswith("-")
    texte = texte.lstrip("+-")
    if texte.startswith("0x"):
        mantisse, _, exposant = texte[2:].partition("p")
        entier, _, fraction = mantisse.partition(".")
        chiffres = (entier + fraction) or "0"
        v = fractions.Fraction(int(chiffres, 16), 16 ** len(fraction)) * \
            fractions.Fraction(2) ** int(exposant or "0")
    else:
        v = fractions.Fraction(texte)
    return -v if moins else v


def arrondi_float(v):
    """Les bits du float le plus proche de v (à égalité, le pair)."""
    signe = 0x80000000 if v < 0 else 0
    v = abs(v)
    if v == 0:
        return signe
    e = v.numerator.bit_length() - v.denominator.bit_length()
    if fractions.Fraction(2) ** e > v:
        e -= 1
    e = max(e, -126)
    m = v / fractions.Fraction(2) ** (e - 23)
    q, r = divmod(m.numerator, m.denominator)
    if 2 * r > m.denominator or (2 * r == m.denominator and q % 2):
        q += 1
    if q >= 1 << 24:
        q, e = q >> 1, e + 1
    if e > 127:
        return signe | 0x7F800000
    if q < 1 << 23:
        return signe | q  # sous-normal
    return signe | (e + 127) << 23 | (q & 0x7FFFFF)


def mal_arrondis(octets):
    """{jeton: hexadécimal exact} des jetons que strtof de la bibliothèque C
    arrondit autrement que l'arrondi exact."""
    remplacements = {}
    for m in JETON.finditer(octets):
        jeton = m.group(0)
        try:
            exact = arrondi_float(valeur_exacte(jeton))
        except (ValueError, ZeroDivisionError):
            continue
        lu = struct.unpack("<I", struct.pack("<f", LIBC.strtof(jeton, None)))[0]
        if lu != exact and (exact & 0x7F800000) != 0x7F800000:
            remplacements[jeton] = float.hex(struct.unpack("<f", struct.pack("<I", exact))[0]).encode()
    return remplacements


def sans_fautes_reparees(fichiers, entree):
    """(fichiers, entrée, raisons) : les jetons mal arrondis et les fichiers
    à marque remplacés par ce que le programme en lit ; raisons vide s'il n'y
    en a aucun."""
    raisons = []
    nouveaux = {}
    for nom, contenu in fichiers.items():
        texte = commun.texte_sous_la_marque(contenu)
        if texte is not None:
            raisons.append(f"{nom} à marque d'ordre des octets")
            contenu = texte
        nouveaux[nom] = contenu
    for nom in list(nouveaux) + [None]:
        octets = entree if nom is None else nouveaux[nom]
        if octets is None:
            continue
        for jeton, exact in mal_arrondis(octets).items():
            raisons.append(f"{jeton.decode()} mal arrondi par la bibliothèque C de GNU")
            octets = re.sub(rb"(?<![0-9a-zA-Z.+-])" + re.escape(jeton) + rb"(?![0-9a-zA-Z.])",
                            exact, octets)
        if nom is None:
            entree = octets
        else:
            nouveaux[nom] = octets
    return nouveaux, entree, raisons


def comparer_essai(args):
    """(écarts, admis) d'un cas ou d'une session tirée."""
    (nom, fichiers, entree, lancements), reference, programme = args
    ecarts = ecarts_essai(nom, fichiers, entree, lancements, reference, programme)
    if not ecarts or not nom.startswith("hasard"):
        return ecarts, []
    fichiers, entree, raisons = sans_fautes_reparees(fichiers, entree)
    if raisons and not ecarts_essai(nom, fichiers, entree, lancements, reference, programme):
        return [], [f"{nom} : écart admis ({' ; '.join(sorted(set(raisons)))})"]
    return ecarts, []


def ecarts_essai(nom, fichiers, entree, lancements, reference, programme):
    ecarts = []
    for mode in ("tubes", "2>&1", "terminal"):
        vus = []
        for p in (reference, programme):
            with tempfile.TemporaryDirectory(prefix="ecritures-") as dossier:
                commun.ecrire_donnees(dossier, fichiers)
                try:
                    vus.append(lancer(p, dossier, entree, lancements, mode))
                except subprocess.TimeoutExpired:
                    vus.append(("bloqué".encode(), []))
        (octets_a, ecr_a), (octets_b, ecr_b) = vus
        if octets_a != octets_b:
            ecarts.append(f"{nom} ({mode}) : octets écrits différents, "
                          f"{commun.premier_ecart(octets_a, octets_b)} (référence puis programme)")
        if ecr_a != ecr_b:
            ecarts.append(f"{nom} ({mode}) : écritures {abrege(ecr_a)} puis {abrege(ecr_b)}")
        if not ecr_a or not any(ecr_a):
            ecarts.append(f"{nom} ({mode}) : aucune écriture relevée (strace ?)")
    return ecarts


def abrege(ecritures):
    return " | ".join(" ".join(f"{fd}:{t}" + ("" if r == t else f"={r}") for fd, t, r in e)
                      for e in ecritures)[:400]


def comparer_joueur(joueur, fichier, reference, programme):
    """Une séance (ou le README) jouée par son joueur sous strace, pour les
    deux programmes : mêmes écritures de chaque lancement du programme."""
    vus = []
    for p in (reference, programme):
        with tempfile.TemporaryDirectory(prefix="ecritures-") as traces:
            trace = os.path.join(traces, "trace")
            env = dict(os.environ, MAGASIN_NUMERO_READ=commun.numero_read([p]))
            fini = subprocess.run(strace(trace) + [sys.executable, os.path.join(commun.JOUEURS, joueur), p, fichier],
                                  capture_output=True, timeout=10 * DELAI, env=env)
            vus.append((fini.returncode, ecritures(trace, p)))
    nom = os.path.relpath(fichier, RACINE)
    (ra, ea), (rb, eb) = vus
    ecarts = []
    if ra != 0 or rb != 0:
        ecarts.append(f"{nom} : statuts du joueur {ra} et {rb}")
    if ea != eb:
        ecarts.append(f"{nom} : écritures {abrege(ea)} puis {abrege(eb)}")
    if not ea:
        ecarts.append(f"{nom} : aucun lancement relevé")
    return ecarts


def compiler(commit, dossier):
    subprocess.run(["git", "-C", RACINE, "worktree", "add", "--detach", dossier, commit],
                   check=True, capture_output=True)
    for etape in (["cmake", "--preset", "release"], ["cmake", "--build", "--preset", "release"]):
        subprocess.run(etape, cwd=dossier, check=True, stdout=subprocess.DEVNULL)
    return os.path.join(dossier, "build", "release", "magasin")


def main():
    analyse = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    quel = analyse.add_mutually_exclusive_group(required=True)
    quel.add_argument("--commit", help="compile ce commit pour référence")
    quel.add_argument("--reference", help="programme de référence")
    analyse.add_argument("--aleatoires", type=int, default=300)
    analyse.add_argument("--graine", type=int, default=1)
    analyse.add_argument("--cas", default="", metavar="MOTIF",
                         help="seulement les cas et séances dont le chemin (depuis tests/) a ce motif")
    analyse.add_argument("programme")
    args = analyse.parse_args()
    programme = os.path.abspath(args.programme)
    with tempfile.TemporaryDirectory(prefix="ecritures-reference-") as dossier:
        arbre = os.path.join(dossier, "arbre")
        try:
            reference = os.path.abspath(args.reference) if args.reference else compiler(args.commit, arbre)
            return comparer_tout(reference, programme, args)
        finally:
            if args.commit:
                subprocess.run(["git", "-C", RACINE, "worktree", "remove", "--force", arbre],
                               capture_output=True)


def comparer_tout(reference, programme, args):
    liste = [e for e in essais() if re.search(args.cas, e[0])] + au_hasard(args.aleatoires, args.graine)
    with multiprocessing.Pool() as groupe:
        resultats = list(groupe.imap(comparer_essai, [(x, reference, programme) for x in liste]))
    ecarts = [e for r, _ in resultats for e in r]
    admis = [a for _, r in resultats for a in r]
    seances = sorted(os.path.join(ICI, "pas-a-pas", n) for n in os.listdir(os.path.join(ICI, "pas-a-pas"))
                     if n.endswith(".seance"))
    joueurs = [(j, f) for j, f in [("pas_a_pas.py", s) for s in seances] +
               [("exemples.py", os.path.join(RACINE, "README.md"))]
               if re.search(args.cas, os.path.relpath(f, ICI))]
    with multiprocessing.Pool() as groupe:
        ecarts += [e for r in groupe.starmap(comparer_joueur, [(j, f, reference, programme) for j, f in joueurs])
                   for e in r]
    for a in admis:
        print(a)
    for e in ecarts:
        print(e)
    print(f"{len(liste)} cas et sessions (trois manières chacun), {len(joueurs)} séances pas à pas : "
          f"{len(ecarts)} écarts" + (f", {len(admis)} écarts admis (fautes réparées de la référence)"
                                     if admis else ""))
    return 1 if ecarts else 0


if __name__ == "__main__":
    sys.exit(main())
