#!/usr/bin/env python3
"""Fuzz du programme entier : entrée standard et fichiers de données générés
ou mutés à partir des cas de tests/cas et de tests/controles/graines, lancés sur
la compilation avec sanitizers.

Chaque exécution doit finir avec le statut 0 dans le délai des joueurs, sans rapport de
sanitizer, sans toucher aux fichiers, et ses deux sorties doivent être de
l'UTF-8 fait uniquement des textes du programme et de nombres.

Les échecs sont regroupés par problème (la propriété violée et, pour un
rapport de sanitizer, son premier cadre dans le programme) : un cas .cas
rejouable par groupe dans --trouvailles (build/fuzz/), le plus court,
avec le rapport entier à côté (.detail). Chaque échec a son essai, GRAINE:N
(la graine de sa tâche et son rang), que --essai refait seul et vérifie en
ne montrant que la propriété violée et l'essentiel du rapport.

Avec --reference AUTRE, chaque exécution est aussi faite par AUTRE (le
programme compilé pour Linux, quand PROGRAMME est celui de Windows lancé par
--emulateur sous Wine) : sortie, erreurs et statut doivent être les mêmes,
octet pour octet.

    fuzz.py PROGRAMME [--duree S] [--executions N] [--graine G] [--taches T]
            [--emulateur COMMANDE] [--reference AUTRE]
    fuzz.py PROGRAMME --essai GRAINE:N
"""
import argparse
import glob
import multiprocessing
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile
import time

# Ce que partagent les joueurs est dans tests/joueurs.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "joueurs"))
import commun  # noqa: E402

TESTS = commun.TESTS
RACINE = commun.RACINE
GRAINES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "graines")

DELAI = commun.DELAI
ENV = dict(os.environ,
           ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:abort_on_error=0",
           UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")


# --- Ce que le programme a le droit d'écrire -------------------------------

def litteraux():
    """Chaînes littérales des sources, échappements décodés, en octets."""
    echappements = {b"n": b"\n", b"r": b"\r", b"t": b"\t", b'"': b'"', b"\\": b"\\", b"'": b"'"}
    textes = set()
    for chemin in glob.glob(os.path.join(RACINE, "src", "**", "*.[ch]*"), recursive=True):
        with open(chemin, "rb") as f:
            source = f.read()
        for m in re.finditer(rb'"((?:[^"\\\n]|\\.)*)"', source):
            textes.add(re.sub(rb"\\(x[0-9A-Fa-f]{2}|.)", lambda e: echappements.get(
                e.group(1)) or bytes([int(e.group(1)[1:], 16)]), m.group(1)))
    return textes


def motifs(textes):
    """Un motif par texte imprimable : %d et %.2f deviennent des nombres."""
    nombre = {b"%d": rb"-?\d+", b"%.2f": rb"-?(?:\d+\.\d\d|nan|inf)"}
    resultat = []
    for t in textes:
        if not t or b"%s" == t or b"%lld" in t or re.search(rb"%f", t):
            continue
        morceaux = re.split(rb"(%d|%\.2f)", t)
        resultat.append(re.compile(b"".join(nombre.get(p, re.escape(p)) for p in morceaux)))
    resultat.append(re.compile(rb"fopen: [^\n]*\n"))
    return resultat


MOTIFS = motifs(litteraux())


def fait_de_textes(octets):
    """Vrai si octets est une suite de textes du programme (le plus long d'abord)."""
    p = 0
    while p < len(octets):
        fin = max((m.end() for m in (r.match(octets, p) for r in MOTIFS) if m), default=p)
        if fin == p:
            return False, p
        p = fin
    return True, p


# --- Génération ------------------------------------------------------------

NOMBRES = ["0", "1", "2", "3", "5", "9", "10", "-1", "-7", "100", "101", "0.01", "1.5", "1,5",
           "3,99", "2147483647", "2147483648", "-2147483649", "99999999999999999999999",
           "4294967297", "nan", "-nan", "inf", "-inf", "infinity", "1e38", "1e39", "-1e-45",
           "0x1p3", "+4", "--2", ".5", "5.", "1e", "12abc"]
MOTS = ["abc", "x", "oui", "é", "\x00", "\xff", "\t", " ", "\r", ""]


def nombre(r):
    if r.random() < 0.7:
        return r.choice(NOMBRES)
    return str(r.randint(-200, 200)) if r.random() < 0.5 else f"{r.uniform(-100, 1000):.{r.randint(0, 4)}f}"


def fichier(r, champs):
    mode = r.random()
    if mode < 0.08:
        return None
    if mode < 0.14:
        return b""
    if mode < 0.2:
        return bytes(r.randrange(256) for _ in range(r.randint(1, 400)))
    lignes = []
    for i in range(r.choice([1, 3, 8, 99, 100, 101, 150, 400])):
        valeurs = [str(r.choice([i + 1, r.randint(-5, 12)]))] + [
            nombre(r) if r.random() < 0.3 else str(r.randint(0, 40)) for _ in range(champs - 1)]
        if r.random() < 0.03:
            valeurs = valeurs[: r.randint(0, champs)]
        sep = r.choice([" ", " ", "\t", "  ", "\n"])
        lignes.append(sep.join(valeurs))
    fin = r.choice(["\n", "\n", "\r\n", " "])
    texte = fin.join(lignes) + (fin if r.random() < 0.8 else "")
    return texte.encode("utf-8", "surrogateescape")


def jetons(r, n):
    sortie = []
    for _ in range(n):
        x = r.random()
        if x < 0.35:
            sortie.append(r.choice("0123456789"))
        elif x < 0.8:
            sortie.append(nombre(r))
        else:
            sortie.append(r.choice(MOTS))
        sortie.append(r.choice(["\n", "\n", "\n", " ", "\r\n", "\n\n"]))
    return "".join(sortie).encode("latin-1", "replace")


def entree(r):
    debut = r.choice(["1\n", "2\n", "2\n", "2\n", "3\n", "", "2 ", "1 5 "])
    if debut.startswith("2") and r.random() < 0.8:
        debut += f"{nombre(r)} {nombre(r)}\n{r.randint(-2, 12)}\n"
    corps = jetons(r, r.choice([0, 3, 20, 80, 400, 3000]))
    texte = debut.encode() + corps
    if r.random() < 0.3:
        texte = texte[: r.randint(0, len(texte))]
    return texte


def panier_plein(r):
    """Articles aux références distinctes, tous ajoutés au panier, qui se
    trouve donc plein (ou à une ligne près), puis retraits, changements,
    nouveaux ajouts et récapitulatifs : les bords du panier."""
    n = r.choice([99, 100, 100, 100, 101])
    refs = r.sample(range(-20, 1000), n)
    articles = "".join(f"{ref} {r.choice(['0.5', '1', '0'])} 1 {r.randint(0, 50)}.25\n" for ref in refs)
    charges = refs[:100]
    r.shuffle(charges)
    texte = ["2\n1e9 1e9 1\n"] + [f"2\n{ref}\n{r.randint(-3, 9)}\n" for ref in charges]
    retires = []
    for _ in range(r.randint(1, 40)):
        x = r.random()
        if x < 0.4:
            ref = r.choice([charges[0], charges[-1], r.choice(charges), r.choice(refs)])
            texte.append(f"3\n{ref}\n")
            retires.append(ref)
        elif x < 0.6:
            texte.append(f"4\n{r.choice(charges)}\n{r.randint(-9, 99)}\n")
        elif x < 0.75 and retires:
            texte.append(f"2\n{r.choice(retires)}\n{r.randint(0, 9)}\n")
        elif x < 0.95:
            texte.append("1\n")
        else:
            texte.append(r.choice(["5\n", "7\n", "12\n"]))
    texte.append(r.choice(["9\n", "1\n9\n", ""]))
    return "".join(texte).encode(), articles.encode(), b"1 0 0\n"


def muter(r, octets):
    octets = bytearray(octets or b"")
    for _ in range(r.randint(1, 6)):
        x = r.random()
        p = r.randint(0, len(octets))
        if x < 0.3 and octets:
            octets[min(p, len(octets) - 1)] = r.randrange(256)
        elif x < 0.5:
            octets[p:p] = r.choice([b"\n", b" ", b"-", b"9", b".", b",", b"e", b"nan", b"\r"])
        elif x < 0.7 and octets:
            del octets[p:p + r.randint(1, 8)]
        elif x < 0.85:
            octets[p:p] = jetons(r, r.randint(1, 5))
        else:
            octets = octets[:p]
    return bytes(octets)


def graines(codages=False, sans_ecarts=False):
    """(entrée, articles, clients) de chaque cas et de chaque graine ; avec
    codages, aussi leurs fichiers dans chaque codage que le cas fait jouer
    (marques d'ordre des octets, UTF-16), à muter comme les autres ; avec
    sans_ecarts, sans les cas d'un écart voulu d'avec une version antérieure
    (en-tête « ecart-voulu: »), que tests/controles/ecritures.py ne compare pas."""
    liste = []
    for chemin in sorted(glob.glob(os.path.join(TESTS, "cas", "**", "*.cas"), recursive=True)
                         + glob.glob(os.path.join(GRAINES, "*.cas"))):
        entetes, sections, _ = commun.lire_sections(chemin)
        if sans_ecarts and "ecart-voulu" in entetes:
            continue
        for codage in commun.codages(entetes) if codages else [None]:
            donnees = commun.donnees_du_cas(entetes, sections, codage)
            for stdin in commun.entrees(sections).values():
                liste.append((stdin, donnees.get("articles.txt"), donnees.get("client.txt")))
    return liste


def essai(r, semences):
    if r.random() < 0.1:
        return panier_plein(r)
    if semences and r.random() < 0.5:
        stdin, art, cli = r.choice(semences)
        stdin = muter(r, stdin)
        if r.random() < 0.3:
            art = muter(r, art) if art is not None else fichier(r, 4)
        if r.random() < 0.3:
            cli = muter(r, cli) if cli is not None else fichier(r, 3)
        return stdin, art, cli
    return entree(r), fichier(r, 4), fichier(r, 3)


# --- Exécution -------------------------------------------------------------

def lancer(commande, stdin, art, cli):
    """(fini, problème) : l'exécution dans un dossier neuf, ou None et ce qui
    l'a empêchée."""
    with tempfile.TemporaryDirectory(prefix="fuzz-") as dossier:
        commun.ecrire_donnees(dossier, {"articles.txt": art, "client.txt": cli})
        avant = commun.instantane(dossier)
        try:
            fini = subprocess.run(commande, cwd=dossier, env=ENV, input=stdin,
                                  capture_output=True, timeout=DELAI)
        except subprocess.TimeoutExpired:
            return None, "blocage"
        if commun.instantane(dossier) != avant:
            return None, "fichiers modifiés"
    return fini, None


def difference(fini, ref):
    """Le premier écart entre deux exécutions, lisible, ou None."""
    for nom, a, b in (("sortie", fini.stdout, ref.stdout), ("erreurs", fini.stderr, ref.stderr)):
        if a != b:
            return (f"{nom} différente de la référence, "
                    f"{commun.premier_ecart(a, b)} (programme puis référence)").encode()
    if fini.returncode != ref.returncode:
        return f"statut {fini.returncode}, référence {ref.returncode}".encode()
    return None


def verifier(programme, stdin, art, cli, reference=None):
    fini, probleme = lancer(programme, stdin, art, cli)
    if probleme:
        return probleme, b""
    if reference:
        ref, probleme = lancer(reference, stdin, art, cli)
        if probleme:
            return f"référence : {probleme}", b""
        ecart = difference(fini, ref)
        if ecart:
            return "différent de la référence", ecart
    if b"Sanitizer" in fini.stderr or b"runtime error" in fini.stderr:
        return "rapport de sanitizer", fini.stderr
    if fini.returncode != 0:
        return f"statut {fini.returncode}", fini.stderr
    for nom, flux in (("sortie", fini.stdout), ("erreurs", fini.stderr)):
        try:
            flux.decode("utf-8")
        except UnicodeDecodeError as e:
            return f"{nom} non UTF-8", str(e).encode()
        ok, p = fait_de_textes(flux)
        if not ok:
            return f"{nom} : texte inconnu", flux[max(0, p - 80):p + 80]
    return None, b""


def tache(args):
    programme, reference, graine, deadline, n, semences = args
    r = random.Random(graine)
    faits, echecs = 0, []
    while faits < n and time.time() < deadline:
        stdin, art, cli = essai(r, semences)
        probleme, detail = verifier(programme, stdin, art, cli, reference)
        if probleme:
            echecs.append((probleme, detail, stdin, art, cli, f"{graine}:{faits}"))
        faits += 1
    return faits, echecs


def refaire(graine_rang, semences):
    """L'essai GRAINE:N refait seul : la tâche de cette graine, N essais
    tirés puis le suivant."""
    graine, rang = (int(x) for x in graine_rang.split(":"))
    r = random.Random(graine)
    for _ in range(rang):
        essai(r, semences)
    return essai(r, semences)


def resume(detail):
    """L'essentiel d'un rapport de sanitizer : l'erreur, ses premiers cadres,
    le résumé ; un autre détail, tel quel mais court."""
    lignes = detail.decode("utf-8", "backslashreplace").splitlines()
    debut = next((i for i, l in enumerate(lignes)
                  if "ERROR: " in l and "Sanitizer" in l or "runtime error" in l), None)
    if debut is None:
        return "\n".join(lignes[:12])
    garde = [lignes[debut]] + [l for l in lignes[debut + 1:] if re.match(r"\s+#[0-5] ", l)][:6]
    garde += [l for l in lignes if l.startswith("SUMMARY:")][:1]
    return "\n".join(garde)


def groupe(probleme, detail):
    """Un nom de groupe : le problème et, pour un sanitizer, le premier cadre
    du rapport qui est dans le programme (son fichier et sa ligne)."""
    texte = detail.decode("utf-8", "backslashreplace")
    cadre = re.search(r"#\d+ 0x[0-9a-f]+ in .*? (\S*/src/\S+)$", texte, re.M)
    if cadre is None:
        cadre = re.search(r"(\S*/src/\S+): runtime error", texte)
    lieu = "" if cadre is None else os.path.basename(cadre.group(cadre.lastindex))
    nom = re.sub(r"[^A-Za-z0-9_.:-]+", "-", f"{probleme} {lieu}").strip("-")
    return nom or "echec"


def enregistrer(dossier, nom, echec):
    probleme, detail, stdin, art, cli, graine_rang = echec
    os.makedirs(dossier, exist_ok=True)
    chemin = os.path.join(dossier, f"{nom}.cas")
    with open(chemin, "wb") as f:
        f.write(f"# {probleme} ; essai {graine_rang} (fuzz.py --essai {graine_rang})\n".encode())
        for nom, contenu in (("articles.txt", art), ("client.txt", cli), ("entree", stdin)):
            if contenu is not None:
                f.write(f"--- {nom} sans-fin\n".encode() + contenu + b"\n")
        f.write(b"--- sortie\n")
    with open(chemin + ".detail", "wb") as f:
        f.write(detail)
    return chemin


def main():
    p = argparse.ArgumentParser()
    p.add_argument("programme")
    p.add_argument("--duree", type=float, default=60)
    p.add_argument("--executions", type=int, default=10**9)
    p.add_argument("--graine", type=int, default=1)
    p.add_argument("--taches", type=int, default=os.cpu_count() or 2)
    p.add_argument("--trouvailles", default=os.path.join(RACINE, "build", "fuzz"))
    p.add_argument("--essai", metavar="GRAINE:N", help="refait et vérifie ce seul essai")
    p.add_argument("--emulateur", default="", metavar="COMMANDE",
                   help="lance le programme sous cette commande (qemu-user, Wine)")
    p.add_argument("--reference", metavar="AUTRE",
                   help="programme qui doit écrire exactement la même chose")
    a = p.parse_args()
    programme = shlex.split(a.emulateur) + [os.path.abspath(a.programme)]
    reference = [os.path.abspath(a.reference)] if a.reference else None
    semences = graines(codages=True)
    if a.essai:
        probleme, detail = verifier(programme, *refaire(a.essai, semences), reference)
        if probleme is None:
            print(f"essai {a.essai} : aucun problème")
            return 0
        print(f"essai {a.essai} : {probleme}\n{resume(detail)}")
        return 1
    deadline = time.time() + a.duree
    par_tache = -(-a.executions // a.taches)
    # Sous Wine, tests/lanceurs/wine.sh y note les démarrages qu'il a relancés.
    journal_wine = tempfile.NamedTemporaryFile(prefix="fuzz-wine-")
    ENV["MAGASIN_WINE_JOURNAL"] = journal_wine.name
    travaux = [(programme, reference, a.graine * 1000 + t, deadline, par_tache, semences)
               for t in range(a.taches)]
    with multiprocessing.Pool(a.taches) as pool:
        resultats = pool.map(tache, travaux)
    total = sum(f for f, _ in resultats)
    echecs = [e for _, es in resultats for e in es]
    comparaison = f", comparées à {a.reference}" if reference else ""
    print(f"fuzz : {total} exécutions{comparaison}, {len(semences)} graines, "
          f"graine {a.graine}, {len(echecs)} échecs")
    with open(journal_wine.name, encoding="utf-8") as f:
        relances = f.read().splitlines()
    if relances:
        print(f"Wine n'a pas démarré le programme {len(relances)} fois : chaque fois relancé")
    groupes = {}
    for e in echecs:
        groupes.setdefault(groupe(e[0], e[1]), []).append(e)
    for nom, membres in sorted(groupes.items()):
        court = min(membres, key=lambda e: len(e[2]) + len(e[3] or b"") + len(e[4] or b""))
        chemin = enregistrer(a.trouvailles, nom, court)
        print(f"\n{nom} : {len(membres)} échec(s), le plus court -> {chemin}")
        options = (f" --emulateur '{a.emulateur}'" if a.emulateur else "") + \
            (f" --reference {a.reference}" if a.reference else "")
        print(f"  refaire : fuzz.py {a.programme}{options} --essai {court[5]}")
        print("  " + resume(court[1]).replace("\n", "\n  "))
    if echecs:
        # Le dossier des trouvailles disparaît avec le clone d'intégration :
        # le cas le plus court du premier groupe est aussi recopié ici.
        premier = min(groupes)
        with open(os.path.join(a.trouvailles, f"{premier}.cas"), "rb") as f:
            print(f.read(4096).decode("utf-8", "backslashreplace"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
