"""Ce que partagent les joueurs des tests (rejouer.py, pas_a_pas.py,
exemples.py, et controles/ecritures.py, controles/fuzz.py) : la lecture des
fichiers de cas et de séances (leur format est décrit dans
tests/LISEZMOI.md), la préparation du dossier de lancement, les
comparaisons, le délai, les tests sautés, strace, et ce que /proc dit d'un
programme qui attend l'entrée."""
import difflib
import fcntl
import locale
import os
import re
import select
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

JOUEURS = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(JOUEURS)
RACINE = os.path.dirname(TESTS)
# La règle du refus de Wine (démarrage refusé sous charge) est celle des lanceurs.
sys.path.insert(0, os.path.join(TESTS, "lanceurs"))
import refus_wine  # noqa: E402
DELAI = 60  # secondes : au-delà, le programme est tenu pour bloqué (qemu, sanitizers)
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
    """{{NOM}} remplacé par l'écran NOM, {{NOM*N}} par N fois cet écran."""
    def remplacer(m):
        nom = m.group(1).decode()
        if nom not in ecrans:
            raise SystemExit(f"écran inconnu : {nom}")
        if profondeur > 8:
            raise SystemExit(f"écran qui se cite lui-même : {nom}")
        return developper(ecrans[nom], ecrans, profondeur + 1) * int(m.group(2) or 1)
    return re.sub(rb"\{\{([A-Z_0-9]+)(?:\*(\d+))?\}\}", remplacer, contenu)


def ecrans_du_cas(sections):
    """Les écrans de tests/ecrans.txt, et ceux du cas (sections « texte NOM »)."""
    _, ecrans, _ = lire_sections(os.path.join(TESTS, "ecrans.txt"))
    ecrans.update({nom[len("texte "):]: v for nom, v in sections.items()
                   if nom.startswith("texte ")})
    return ecrans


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


def premier_ecart(a, b):
    """Où deux suites d'octets diffèrent d'abord, et ce qu'elles y ont."""
    i = next((k for k in range(min(len(a), len(b))) if a[k] != b[k]), min(len(a), len(b)))
    return (f"à l'octet {i} sur {len(a)} et {len(b)} : "
            f"{a[max(0, i - 30):i + 50]!r} puis {b[max(0, i - 30):i + 50]!r}")


def ecrire_donnees(dossier, fichiers):
    """donnee/ dans le dossier, avec les fichiers {nom: octets} ; un contenu
    None laisse le fichier absent."""
    donnee = os.path.join(dossier, "donnee")
    os.mkdir(donnee)
    for nom, contenu in fichiers.items():
        if contenu is not None:
            with open(os.path.join(donnee, nom), "wb") as f:
                f.write(contenu)


def preparer(dossier, entetes, sections, codage=None):
    """Les fichiers de données du cas dans le dossier (ni eux ni donnee/
    avec l'en-tête « donnee: absent ») ; rend son instantané."""
    if entetes.get("donnee") != ["absent"]:
        ecrire_donnees(dossier, donnees_du_cas(entetes, sections, codage))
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


# Les codages d'un fichier de données que l'en-tête « codages: » fait jouer :
# le texte tel qu'il est écrit, ou enregistré comme le font les outils de
# Windows : une marque d'ordre des octets, puis le texte dans son codage.
MARQUES = {
    "utf-8-bom": (b"\xef\xbb\xbf", "utf-8"),
    "utf-16le": (b"\xff\xfe", "utf-16-le"),
    "utf-16be": (b"\xfe\xff", "utf-16-be"),
}
CODAGES = {"utf-8": lambda t: t}
CODAGES.update({nom: lambda t, m=marque, c=codage: m + t.decode().encode(c)
                for nom, (marque, codage) in MARQUES.items()})


def texte_sous_la_marque(contenu):
    """Ce que le programme lit d'un fichier de données à marque d'ordre des
    octets : les octets qui suivent celle d'UTF-8, le texte en UTF-8 de
    l'UTF-16 (un demi-code ou un octet seul y valent U+FFFD) ; None sans
    marque."""
    for marque, codage in MARQUES.values():
        if contenu is None or not contenu.startswith(marque):
            continue
        reste = contenu[len(marque):]
        return reste if codage == "utf-8" else reste.decode(codage, "replace").encode()
    return None


def codages(entetes):
    """Les codages à jouer d'un cas : ceux de « codages: », sinon le texte
    tel quel (None)."""
    noms = " ".join(entetes.get("codages", [])).split()
    for nom in noms:
        if nom not in CODAGES:
            raise SystemExit(f"codage inconnu : {nom} (connus : {' '.join(CODAGES)})")
    return noms or [None]


def donnees_du_cas(entetes, sections, codage=None):
    """Les fichiers de données d'un cas, {nom: octets} : ceux de ses jeux,
    puis ses sections, enregistrés dans le codage donné ; un fichier
    qu'aucun ne donne est absent."""
    fichiers = {}
    for jeu in entetes.get("jeu", []):
        for nom in FICHIERS:
            chemin = os.path.join(TESTS, "jeux", jeu, nom)
            if os.path.exists(chemin):
                with open(chemin, "rb") as f:
                    fichiers[nom] = f.read()
    ecrans = ecrans_du_cas(sections)
    for nom in FICHIERS:
        if nom in sections:
            fichiers[nom] = developper(sections[nom], ecrans)
    if codage is not None:
        fichiers = {nom: CODAGES[codage](t) for nom, t in fichiers.items()}
    return fichiers


SAUTE = 77


def sauter(raison):
    """Le code d'un test qui ne peut pas être joué ici : sauté (77), sauf
    dans la construction d'un paquet (MAGASIN_SANS_SAUT=1), où une
    vérification perdue doit se voir : c'est alors un échec."""
    if os.environ.get("MAGASIN_SANS_SAUT") == "1":
        print(f"{raison} : ne peut pas être joué ici, échec (MAGASIN_SANS_SAUT=1)")
        return 1
    print(f"{raison} : test sauté")
    return SAUTE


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
    return ["strace", "-f", "-qq", "-A", "-s", "0", "-o", trace, "-e", "trace=write",
            "-e", "signal=none"] + programme


def tailles_ecrites(trace):
    """Les write(2) sur la sortie standard et les erreurs, dans l'ordre :
    « T » pour T octets demandés et écrits, « T=R » quand l'appel a rendu R."""
    tailles = []
    with open(trace) as f:
        for ligne in f:
            m = re.match(r"(?:\d+ +)?write\([12], .*, (\d+)\) += (-?\d+)", ligne)
            if m:
                t, r = m.groups()
                tailles.append(t if t == r else f"{t}={r}")
    return tailles


def developper_tailles(texte):
    """« 256*3 10=10 » : chaque taille, un « *N » la répétant N fois."""
    tailles = []
    for mot in texte.split():
        taille, _, fois = mot.partition("*")
        tailles += [taille] * int(fois or 1)
    return tailles


def commande(args):
    """La ligne de commande qui lance le programme."""
    return shlex.split(args.emulateur) + [os.path.abspath(args.programme)]



class Echec(Exception):
    pass


class Indisponible(Exception):
    """Le système ne dit pas où en est le programme : séance sautée."""


# Un /proc/PID/... refusé alors que le programme vit : juste après execve,
# le drapeau « dumpable » peut n'être pas encore à jour. On relit, un nombre
# borné de fois, tant que le programme vit ; la pause ne sert qu'à laisser
# passer l'ordonnanceur, rien n'est supposé de l'état du programme.
RELECTURES = 2000


def lire_proc(p, nom):
    """/proc/PID/NOM du programme, ou None s'il vient de finir."""
    for _ in range(RELECTURES):
        try:
            with open(f"/proc/{p.pid}/{nom}") as f:
                return f.read()
        except OSError as e:
            if p.poll() is not None:
                return None
            erreur = e
            time.sleep(0.0005)
    raise Indisponible(f"/proc/PID/{nom} illisible ({erreur.strerror}), "
                       f"{RELECTURES} fois")


# Le numéro de read(2) tel que /proc/PID/syscall le montre : celui du noyau
# pour le processus (un programme 32 bits sur un noyau 64 bits montre le
# numéro 32 bits ; sous qemu-user, celui de la machine hôte). Il est appris
# du programme lui-même, lancé sans rien à lire : le premier appel système
# où il s'endort avec le descripteur 0 pour premier argument est la lecture
# de son entrée, la seule chose qu'il puisse attendre à son démarrage.
NUMERO_READ = {}


def etat(p):
    """La lettre d'état de /proc/PID/stat (R, S...), ou None s'il a fini."""
    stat = lire_proc(p, "stat")
    return None if stat is None else stat.rsplit(")", 1)[1].split()[0]


def numero_read(commande):
    """Le numéro, appris du programme ; MAGASIN_NUMERO_READ le donne déjà
    appris (ecritures.py, qui ne veut voir sous strace que les séances)."""
    if os.environ.get("MAGASIN_NUMERO_READ"):
        return os.environ["MAGASIN_NUMERO_READ"]
    cle = tuple(commande)
    if cle in NUMERO_READ:
        return NUMERO_READ[cle]
    with tempfile.TemporaryDirectory(prefix="magasin-read-") as dossier:
        lecture, ecriture = os.pipe()
        p = subprocess.Popen(commande, cwd=dossier, stdin=lecture,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(lecture)
        try:
            fin = time.monotonic() + DELAI
            while time.monotonic() < fin:
                champs = (lire_proc(p, "syscall") or "").split()
                if p.poll() is not None:
                    raise Indisponible("le programme finit sans attendre son entrée")
                if len(champs) > 1 and champs[1] == "0x0" and etat(p) == "S":
                    NUMERO_READ[cle] = champs[0]
                    return champs[0]
                time.sleep(0.001)
            raise Indisponible(f"le programme n'attend pas son entrée au bout de {DELAI} s")
        finally:
            os.close(ecriture)
            p.kill()
            p.wait()


def en_lecture(p, numero):
    """Vrai si le programme dort dans read(0, ...) (faux s'il tourne, fait
    autre chose ou a fini)."""
    champs = (lire_proc(p, "syscall") or "").split()
    return len(champs) > 1 and champs[0] == numero and champs[1] == "0x0"


def lectures(p):
    """(octets lus, appels read(2) finis) par le programme jusqu'ici, tous
    fichiers confondus (rchar et syscr de /proc/PID/io ; un read qui ne lit
    rien compte comme appel), ou None s'il a fini."""
    io = lire_proc(p, "io")
    if io is None:
        return None
    return tuple(int(re.search(rf"^{nom}: (\d+)$", io, re.M).group(1))
                 for nom in ("rchar", "syscr"))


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
    l'attente suivante (des fichiers lus entre deux relevés le fausseraient).
    Un Ctrl-D tapé ne fait rien lire : là, le nombre de read finis (syscr),
    relevé de même, doit avoir grandi depuis qu'il a été tapé."""

    def __init__(self, p, commande, entree, relever, ecriture=None, non_lus=b""):
        """commande : celle qui a lancé p ; entree : où se voit ce qui reste
        à lire (le tube, ou l'esclave d'un pseudo-terminal) ; ecriture : où
        l'on écrit, entree par défaut (le maître d'un pseudo-terminal) ;
        non_lus : les octets tapés que le programme ne lit pas (Ctrl-D, que
        le terminal garde pour lui)."""
        self.p, self.entree, self.relever = p, entree, relever
        self.numero = numero_read(commande)
        self.ecriture = entree if ecriture is None else ecriture
        self.non_lus = non_lus
        self.lus = 0  # rchar à la dernière attente constatée
        self.ecrits = 0  # octets écrits depuis, qui seront lus
        self.appels = None  # read finis (syscr) avant un Ctrl-D tapé depuis

    def ecrire(self, octets):
        if any(c in self.non_lus for c in octets):
            # Un Ctrl-D ne fait rien lire : rchar ne bouge pas. Que le
            # programme soit sorti de son read se voit alors au nombre de
            # ses read finis (syscr), qui a grandi depuis.
            self.appels = (lectures(self.p) or (0, 0))[1]
        os.write(self.ecriture, octets)
        self.ecrits += len(octets) - sum(octets.count(c) for c in self.non_lus)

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
                # Relevés avant de regarder où il dort, puis inchangés après :
                # le read où il dort a commencé après eux.
                avant = lectures(self.p)
                if (avant is not None and avant[0] >= self.lus + self.ecrits
                        and (self.appels is None or avant[1] > self.appels)
                        and en_lecture(self.p, self.numero) and en_attente(self.entree) == 0
                        and lectures(self.p) == avant):
                    self.lus, self.ecrits, self.appels = avant[0], 0, None
                    self.relever()
                    return True
            time.sleep(0.002)
        raise Echec(f"ni attente ni fin au bout de {DELAI} s")


def verifier_proc(p):
    """Indisponible si /proc ne dit pas où en est le programme p."""
    lire_proc(p, "syscall")
    lire_proc(p, "io")


# La console de Wine sur un pseudo-terminal : ce qu'elle écrit pour se
# dessiner, et ce que cela montre. Une ligne finit par un effacement (ses
# blancs de fin ne se voient pas), un blanc sous le curseur est un saut.
SEQUENCE_CONSOLE = re.compile(rb"\x1b\[(\??)(\d*)([A-Za-z])")


def ecran_console(octets):
    """Ce que la console montre : ses séquences retirées, fins de ligne en
    \\n, blancs de fin de ligne ôtés ; une séquence inconnue reste visible."""
    def rendre(m):
        prive, nombre, lettre = m.groups()
        if prive == b"?" and nombre == b"25" and lettre in b"lh":
            return b""  # curseur caché, montré
        if not prive and lettre == b"K":
            return b""  # fin de ligne effacée
        if not prive and lettre == b"C":
            return b" " * int(nombre or b"1")
        return m.group(0)
    texte = SEQUENCE_CONSOLE.sub(rendre, octets).replace(b"\r\r\n", b"\n").replace(b"\r\n", b"\n")
    return b"\n".join(l.rstrip(b" ") for l in texte.split(b"\n"))


def par_invite(commande):
    """La commande (wine.sh PREFIXE PROGRAMME) qui lance le programme depuis
    l'invite de commande de Wine, comme tapé dans une console Windows. Lancé
    seul, un programme 32 bits se voit seul sur sa console, comme ouvert
    d'un double clic, et attendrait Entrée en partant."""
    return commande[:-1] + ["--cmd", commande[-1]]


class WineNeDemarrePas(Exception):
    pass


def jouer_console(programme, dossier, frappes, env=None, ctrl_z=False):
    """(écran, statut) du programme lancé sous Wine, depuis son invite de
    commande, sur un pseudo-terminal de 200 colonnes, qui reçoit frappes d'un coup dès que la console de
    Wine a pris le terminal (mode canonique quitté) : elle les garde et les
    montre quand le programme les lit, comme une console tapée au fil de
    l'eau. Avec ctrl_z, le terminal ne fait plus de Ctrl+Z un signal (sous
    Windows, c'est un caractère tapé). Tout est lu jusqu'à ce que le
    terminal soit fermé de l'autre côté et vide. Un démarrage que Wine
    lui-même refuse est relancé, et dit."""
    for relance in range(refus_wine.RELANCES + 1):
        try:
            return console_une_fois(programme, dossier, frappes, env, ctrl_z)
        except WineNeDemarrePas:
            if relance == refus_wine.RELANCES:
                raise Echec(f"Wine n'a pas démarré le programme, {relance + 1} fois")
            print(f"Wine n'a pas démarré le programme : relancé ({relance + 1})")
    raise AssertionError("inatteignable")


def console_une_fois(programme, dossier, frappes, env, ctrl_z):
    maitre, esclave = os.openpty()
    fcntl.ioctl(esclave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, 200, 0, 0))
    p = subprocess.Popen(par_invite(programme), cwd=dossier, stdin=esclave, stdout=esclave,
                         stderr=esclave, start_new_session=True, env=env)
    os.close(esclave)
    recu = []
    try:
        fin = time.monotonic() + DELAI
        while termios.tcgetattr(maitre)[3] & termios.ICANON:
            fini = p.poll() is not None
            if fini and refus_wine.refus_de_wine(lire_disponible(maitre), p.returncode):
                raise WineNeDemarrePas()
            if fini or time.monotonic() > fin:
                raise Echec("la console de Wine ne prend pas le terminal")
            time.sleep(0.01)
        if ctrl_z:
            attributs = termios.tcgetattr(maitre)
            attributs[3] &= ~termios.ISIG
            termios.tcsetattr(maitre, termios.TCSANOW, attributs)
        os.write(maitre, frappes)
        while True:
            prets, _, _ = select.select([maitre], [], [], max(0.0, fin - time.monotonic()))
            if not prets:
                vu = ecran_console(b"".join(recu)).decode("utf-8", "backslashreplace")
                raise Echec(f"le terminal n'est pas fermé au bout de {DELAI} s ; "
                            f"la console montre :\n{vu}")
            try:
                bloc = os.read(maitre, 65536)
            except OSError:
                break  # EIO : plus personne de l'autre côté, tout est lu
            if not bloc:
                break
            recu.append(bloc)
        statut = p.wait(DELAI)
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        os.close(maitre)
    return ecran_console(b"".join(recu)), statut
