#!/usr/bin/env python3
"""Rejoue un cas de bout en bout : fichiers de données, octets tapés, puis
sortie standard, erreurs et statut attendus, comparés octet par octet.

Un cas est un fichier .cas fait de sections « --- nom » :
  entree, sortie, erreurs (vide si absente), statut (0 si absente),
  articles.txt et client.txt (fichier absent si ni la section ni le jeu ne
  le fournit).
Plusieurs sections « --- entree NOM » font une table : chaque entrée est
jouée à part, sur les mêmes fichiers, et doit donner la même sortie, les
mêmes erreurs et le même statut.
Avant les sections, des lignes d'en-tête facultatives :
  jeu: NOM        copie tests/jeux/NOM/* dans donnee/ (une section l'emporte)
  env: VAR=VAL    ajoute une variable d'environnement
  locale: NOM     lance sous LC_ALL=NOM ; le cas est sauté (code 77) si la
                  locale manque ou n'a pas la virgule pour séparateur décimal
  lancements: N   l'entrée est un fichier, et N programmes le lisent l'un
                  après l'autre sur le même descripteur, comme
                  « { magasin; magasin; } < fichier » ; sortie et erreurs
                  attendues sont celles des N à la suite, chaque statut est
                  comparé à celui attendu
  ecritures: N    les lancements font en tout N appels write(2) sur la sortie
                  et les erreurs (strace) : la sortie ne part qu'à chaque
                  attente et tampon plein ; sans strace qui marche, le cas
                  est joué puis dit sauté
Une section dont le nom est suivi de « sans-fin » perd son dernier saut de
ligne ; « --- sortie fin » n'attend que la fin de la sortie, pour une session
dont le début, long, est montré par d'autres cas. Dans sortie et erreurs,
{{NOM}} est remplacé par la section NOM de tests/ecrans.txt, où un écran peut
en citer un autre.

Avec --jeu DOSSIER, les fichiers de DOSSIER remplacent le jeu du cas : ainsi
les données d'exemple d'un paquet installé. Avec --emulateur COMMANDE (par
exemple « qemu-aarch64 -L /usr/aarch64-linux-gnu »), le programme, compilé
pour une autre architecture, est lancé sous cette commande ; tous les joueurs
prennent cette option.
"""
import argparse
import difflib
import locale
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))
DELAI = 10  # secondes ; au-delà, le programme est tenu pour bloqué
FICHIERS = ("articles.txt", "client.txt")


DRAPEAUX = {"sans-fin", "fin"}


def lire_sections(chemin):
    """En-têtes, sections et drapeaux, en octets exacts. Une section suivie
    d'un mot autre qu'un drapeau est rangée sous « nom mot »."""
    with open(chemin, "rb") as f:
        texte = f.read()
    entetes, sections, drapeaux = {}, {}, {}
    morceaux = re.split(rb"^--- (.+)\n", texte, flags=re.M)
    for ligne in morceaux[0].decode().splitlines():
        if ligne.strip() and not ligne.startswith("#"):
            cle, _, valeur = ligne.partition(":")
            entetes.setdefault(cle.strip(), []).append(valeur.strip())
    for i in range(1, len(morceaux), 2):
        mots = morceaux[i].decode().split()
        nom = " ".join([mots[0]] + [m for m in mots[1:] if m not in DRAPEAUX])
        contenu = morceaux[i + 1]
        if "sans-fin" in mots[1:]:
            if not contenu.endswith(b"\n"):
                raise SystemExit(f"{chemin}: section {nom} sans fin de ligne à retirer")
            contenu = contenu[:-1]
        if nom in sections:
            raise SystemExit(f"{chemin}: section {nom} en double")
        sections[nom] = contenu
        drapeaux[nom] = set(mots[1:]) & DRAPEAUX
    return entetes, sections, drapeaux


def developper(contenu, ecrans, profondeur=0):
    def remplacer(m):
        nom = m.group(1).decode()
        if nom not in ecrans:
            raise SystemExit(f"écran inconnu : {nom}")
        if profondeur > 8:
            raise SystemExit(f"écran qui se cite lui-même : {nom}")
        return developper(ecrans[nom], ecrans, profondeur + 1)
    return re.sub(rb"\{\{([A-Z_0-9]+)\}\}", remplacer, contenu)


def visible(octets):
    """Lignes lisibles pour le diff : tabulations et fin de ligne montrées."""
    lignes = octets.decode("utf-8", "backslashreplace").split("\n")
    rendu = [l.replace("\t", "\\t") + "⏎" for l in lignes[:-1]]
    if lignes[-1]:
        rendu.append(lignes[-1] + "  (sans fin de ligne)")
    return rendu


def comparer(nom, attendu, obtenu):
    if attendu == obtenu:
        return True
    print(f"--- {nom} diffère (- attendu, + obtenu) ---")
    for l in difflib.unified_diff(visible(attendu), visible(obtenu), "attendu", "obtenu", lineterm=""):
        print(l)
    return False


def preparer(dossier, entetes, sections):
    donnee = os.path.join(dossier, "donnee")
    os.mkdir(donnee)
    for jeu in entetes.get("jeu", []):
        source = os.path.join(ICI, "jeux", jeu)
        for nom in os.listdir(source):
            shutil.copy(os.path.join(source, nom), donnee)
    for nom in FICHIERS:
        if nom in sections:
            with open(os.path.join(donnee, nom), "wb") as f:
                f.write(sections[nom])
    return instantane(dossier)


def instantane(dossier):
    """Contenu de tout le dossier d'exécution, pour voir si rien n'a changé."""
    etat = {}
    for racine, _, noms in os.walk(dossier):
        for nom in noms:
            chemin = os.path.join(racine, nom)
            with open(chemin, "rb") as f:
                etat[os.path.relpath(chemin, dossier)] = f.read()
    return etat


SAUTE = 77


def locale_a_virgule(nom):
    try:
        locale.setlocale(locale.LC_ALL, nom)
        return locale.localeconv()["decimal_point"] == ","
    except locale.Error:
        return False
    finally:
        locale.setlocale(locale.LC_ALL, "C")


def entrees(sections):
    """Les entrées à jouer : {étiquette: octets}, « » pour une entrée seule."""
    table = {nom[len("entree "):]: v for nom, v in sections.items() if nom.startswith("entree ")}
    if "entree" in sections:
        if table:
            raise SystemExit("« --- entree » seule et une table d'entrées à la fois")
        table[""] = sections["entree"]
    return table or {"": b""}


def arguments(analyse):
    """Les arguments communs aux joueurs : l'émulateur et le programme."""
    analyse.add_argument("--emulateur", metavar="COMMANDE", default="",
                         help="lance le programme sous cette commande (qemu-user)")
    analyse.add_argument("programme")


def strace_indisponible():
    """Pourquoi strace ne peut pas compter les écritures ici, ou None."""
    if shutil.which("strace") is None:
        return "strace manque (paquet Debian strace)"
    essai = subprocess.run(["strace", "-qq", "-o", os.devnull, "true"], capture_output=True)
    if essai.returncode != 0:
        return f"strace ne peut pas suivre un programme ici ({essai.stderr.decode().strip()})"
    return None


def tracer(programme, trace):
    """La commande lancée sous strace, qui ajoute ses write(2) à trace."""
    return ["strace", "-f", "-qq", "-A", "-o", trace, "-e", "trace=write",
            "-e", "signal=none"] + programme


def compter_ecritures(trace):
    """Appels write(2) sur la sortie standard et les erreurs relevés."""
    with open(trace) as f:
        return sum(1 for ligne in f if re.match(r"(\d+ +)?write\([12],", ligne))


def commande(args):
    """La ligne de commande qui lance le programme."""
    return shlex.split(args.emulateur) + [os.path.abspath(args.programme)]


def lancer(programme, dossier, env, entree, lancements):
    """(sortie, erreurs, statuts) : un lancement qui lit l'entrée dans un
    tube, ou plusieurs qui la lisent à la suite dans un même fichier."""
    if lancements == 1:
        fini = subprocess.run(programme, cwd=dossier, env=env, input=entree,
                              capture_output=True, timeout=DELAI)
        return fini.stdout, fini.stderr, [fini.returncode]
    sortie, erreurs, statuts = b"", b"", []
    with tempfile.TemporaryFile() as fichier:
        fichier.write(entree)
        fichier.flush()
        os.lseek(fichier.fileno(), 0, os.SEEK_SET)
        for _ in range(lancements):
            fini = subprocess.run(programme, cwd=dossier, env=env, stdin=fichier,
                                  capture_output=True, timeout=DELAI)
            sortie, erreurs = sortie + fini.stdout, erreurs + fini.stderr
            statuts.append(fini.returncode)
    return sortie, erreurs, statuts


def jouer(programme, entetes, sections, env, entree, attendu):
    """Un cas joué une fois ; vrai s'il donne exactement ce qui est attendu."""
    lancements = int(entetes.get("lancements", ["1"])[0])
    with tempfile.TemporaryDirectory(prefix="magasin-") as dossier, \
            tempfile.NamedTemporaryFile(prefix="magasin-trace-") as trace:
        avant = preparer(dossier, entetes, sections)
        if "ecritures" in attendu:
            programme = tracer(programme, trace.name)
            # LeakSanitizer ne peut pas travailler sous ptrace : il
            # arrêterait le programme avec son propre message.
            env = dict(env, ASAN_OPTIONS=":".join(
                filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"])))
        try:
            stdout, stderr, statuts = lancer(programme, dossier, env, entree, lancements)
        except subprocess.TimeoutExpired:
            print(f"bloqué : pas de fin au bout de {DELAI} s")
            return False
        apres = instantane(dossier)
        ecritures = compter_ecritures(trace.name) if "ecritures" in attendu else None
    sortie, fin = attendu["sortie"]
    obtenue = stdout[max(0, len(stdout) - len(sortie)):] if fin else stdout
    ok = comparer("fin de la sortie" if fin else "sortie", sortie, obtenue)
    ok &= comparer("erreurs", attendu["erreurs"], stderr)
    for n, statut in enumerate(statuts, 1):
        if statut != attendu["statut"]:
            print(f"statut {statut} au lancement {n}, attendu {attendu['statut']}")
            ok = False
    if "ecritures" in attendu and ecritures != attendu["ecritures"]:
        print(f"{ecritures} appels write(2) sur la sortie et les erreurs, "
              f"{attendu['ecritures']} attendus")
        ok = False
    if apres != avant:
        print("les fichiers du dossier d'exécution ont changé :",
              sorted(set(avant) ^ set(apres)) or
              sorted(k for k in avant if avant[k] != apres.get(k)))
        ok = False
    return ok


def rejouer(programme, cas, jeu=None):
    """Code de sortie : 0 réussi, 1 échoué, SAUTE sauté."""
    entetes, sections, drapeaux = lire_sections(cas)
    if jeu is not None:
        entetes["jeu"] = [os.path.abspath(jeu)]
    _, ecrans, _ = lire_sections(os.path.join(ICI, "ecrans.txt"))
    env = dict(os.environ)
    for nom in entetes.get("locale", []):
        if not locale_a_virgule(nom):
            print(f"locale {nom} absente ou sans virgule décimale : cas sauté")
            return SAUTE
        env["LC_ALL"] = nom
    for affectation in entetes.get("env", []):
        cle, _, valeur = affectation.partition("=")
        env[cle] = valeur
    attendu = {
        "sortie": (developper(sections.get("sortie", b""), ecrans), "fin" in drapeaux.get("sortie", ())),
        "erreurs": developper(sections.get("erreurs", b""), ecrans),
        "statut": int(sections.get("statut", b"0").strip() or 0),
    }
    cle = "ecritures"
    sans_strace = cle in entetes and strace_indisponible()
    if cle in entetes and not sans_strace:
        attendu["ecritures"] = int(entetes[cle][0])
    ok = True
    for etiquette, entree in entrees(sections).items():
        if not jouer(programme, entetes, sections, env, entree, attendu):
            ok = False
            if etiquette:
                print(f"=== échec de l'entrée « {etiquette} »\n")
    if ok and sans_strace:
        print(f"{sans_strace} : écritures non comptées, cas sauté")
        return SAUTE
    return 0 if ok else 1


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="Rejoue un cas de bout en bout.")
    analyse.add_argument("--jeu", metavar="DOSSIER",
                         help="données à prendre à la place du jeu du cas")
    arguments(analyse)
    analyse.add_argument("cas")
    args = analyse.parse_args()
    sys.exit(rejouer(commande(args), args.cas, args.jeu))
