#!/usr/bin/env python3
"""Rejoue un cas de bout en bout : fichiers de données, octets tapés, puis
sortie standard, erreurs et statut attendus, comparés octet par octet. Le
format des cas est décrit dans tests/LISEZMOI.md (« Un cas de bout en
bout »).

    rejouer.py [--emulateur COMMANDE] [--jeu DOSSIER] PROGRAMME CAS

Avec --jeu DOSSIER, les fichiers de DOSSIER remplacent le jeu du cas : ainsi
les données d'exemple d'un paquet installé. Avec --nan-sans-signe (armel
seulement), « -nan » et « nan » se valent : les float logiciels de libgcc y
donnent à x - NaN l'autre signe, que la norme IEEE 754 laisse libre, et le
signe d'un NaN né d'un calcul n'est pas promis par le programme. Avec --emulateur COMMANDE (par
exemple « qemu-aarch64 -L /usr/aarch64-linux-gnu »), le programme, compilé
pour une autre architecture, est lancé sous cette commande ; tous les joueurs
prennent cette option.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

from commun import (DELAI, codages, comparer, developper, ecrans_du_cas, entrees, instantane,
                    lire_sections, locale_a_virgule, preparer, sauter, strace_indisponible,
                    tracer, tailles_ecrites, developper_tailles, arguments, commande)


def lancer(programme, dossier, env, entree, lancements, fichier):
    """(sortie, erreurs, statuts) : un lancement qui lit l'entrée dans un
    tube, ou un ou plusieurs qui la lisent à la suite dans un même fichier."""
    if lancements == 1 and not fichier:
        fini = subprocess.run(programme, cwd=dossier, env=env, input=entree,
                              capture_output=True, timeout=DELAI)
        return fini.stdout, fini.stderr, [fini.returncode]
    sortie, erreurs, statuts = b"", b"", []
    with tempfile.TemporaryFile() as f:
        f.write(entree)
        f.flush()
        os.lseek(f.fileno(), 0, os.SEEK_SET)
        for _ in range(lancements):
            fini = subprocess.run(programme, cwd=dossier, env=env, stdin=f,
                                  capture_output=True, timeout=DELAI)
            sortie, erreurs = sortie + fini.stdout, erreurs + fini.stderr
            statuts.append(fini.returncode)
    return sortie, erreurs, statuts


# Un utilisateur sans droits particuliers, pour les cas dont un fichier est
# illisible : root lirait tout.
PERSONNE = 65534


def sans_droits(programme, dossier, annexe):
    """La commande lancée par un utilisateur ordinaire (setpriv, util-linux),
    le dossier d'exécution ouvert à lui, le programme copié dans annexe (le
    dossier de construction peut lui être fermé) ; telle quelle hors de root."""
    if os.geteuid() != 0:
        return programme
    for racine, _, _ in os.walk(dossier):
        os.chmod(racine, 0o755)
    os.chmod(annexe, 0o755)
    copie = os.path.join(annexe, os.path.basename(programme[-1]))
    shutil.copy2(programme[-1], copie)
    return ["setpriv", f"--reuid={PERSONNE}", f"--regid={PERSONNE}",
            "--clear-groups", "--"] + programme[:-1] + [copie]


def avec_option_asan(env, option):
    """L'environnement, une option d'AddressSanitizer ajoutée aux siennes."""
    return dict(env, ASAN_OPTIONS=":".join(filter(None, [env.get("ASAN_OPTIONS"), option])))


def essai_systeme(env, temoin, entetes):
    """L'environnement du programme lancé avec la bibliothèque d'essai, qui
    fait dire au système ce que demandent les en-têtes « systeme: »."""
    # Le chargeur coupe LD_PRELOAD aux blancs : la bibliothèque y est nommée
    # sans son dossier, qu'il trouve par LD_LIBRARY_PATH (un chemin peut
    # avoir des blancs, « Mes projets »).
    dossier, nom = os.path.split(os.environ["MAGASIN_ESSAI_SYSTEME"])
    chemins = ":".join(filter(None, [dossier, env.get("LD_LIBRARY_PATH")]))
    env = dict(env, LD_PRELOAD=nom, LD_LIBRARY_PATH=chemins,
               MAGASIN_ESSAI=" ".join(entetes["systeme"]), MAGASIN_ESSAI_TEMOIN=temoin)
    # La bibliothèque passe devant celle d'AddressSanitizer.
    return avec_option_asan(env, "verify_asan_link_order=0")


def sans_signe_de_nan(octets):
    return octets.replace(b"-nan", b"nan")


def jouer(programme, entetes, sections, env, entree, attendu, nan_sans_signe=False,
          codage=None):
    """Un cas joué une fois, ses fichiers dans ce codage ; vrai s'il donne
    exactement ce qui est attendu."""
    lancements = int(entetes.get("lancements", ["1"])[0])
    trace_voulue = "ecritures" in attendu or "tailles" in attendu
    with tempfile.TemporaryDirectory(prefix="magasin-") as dossier, \
            tempfile.NamedTemporaryFile(prefix="magasin-trace-") as trace, \
            tempfile.TemporaryDirectory(prefix="magasin-annexe-") as annexe:
        avant = preparer(dossier, entetes, sections, codage)
        temoin = os.path.join(annexe, "charge")
        # Sous Wine, tests/lanceurs/wine.sh y note les démarrages qu'il a relancés.
        journal_wine = os.path.join(annexe, "wine")
        env = dict(env, MAGASIN_WINE_JOURNAL=journal_wine)
        if "systeme" in entetes:
            env = essai_systeme(env, temoin, entetes)
        if trace_voulue:
            programme = tracer(programme, trace.name)
            # LeakSanitizer ne peut pas travailler sous ptrace : il
            # arrêterait le programme avec son propre message.
            env = avec_option_asan(env, "detect_leaks=0")
        illisibles = [os.path.join(dossier, "donnee", n) for n in entetes.get("illisible", [])]
        if illisibles:
            programme = sans_droits(programme, dossier, annexe)
            if os.geteuid() == 0:
                # Les compteurs d'un programme compilé pour la couverture
                # s'écrivent près de ses objets, fermés à cet utilisateur :
                # ceux de ce lancement vont ailleurs.
                compteurs = os.path.join(annexe, "compteurs")
                os.mkdir(compteurs)
                os.chmod(compteurs, 0o777)
                env = dict(env, GCOV_PREFIX=compteurs)
            for chemin in illisibles:
                os.chmod(chemin, 0)
        try:
            stdout, stderr, statuts = lancer(programme, dossier, env, entree, lancements,
                                             entetes.get("stdin") == ["fichier"])
        except subprocess.TimeoutExpired:
            print(f"bloqué : pas de fin au bout de {DELAI} s")
            return False
        for chemin in illisibles:
            os.chmod(chemin, 0o644)
        apres = instantane(dossier)
        ecrites = tailles_ecrites(trace.name) if trace_voulue else None
        charge = os.path.exists(temoin)
        if os.path.exists(journal_wine):
            with open(journal_wine, encoding="utf-8") as f:
                print(f.read(), end="")
    if "systeme" in entetes and not charge:
        print("la bibliothèque d'essai n'a pas été chargée (programme statique ?)")
        return False
    sortie, fin = attendu["sortie"]
    if nan_sans_signe:
        sortie, stdout = sans_signe_de_nan(sortie), sans_signe_de_nan(stdout)
    obtenue = stdout[max(0, len(stdout) - len(sortie)):] if fin else stdout
    ok = comparer("fin de la sortie" if fin else "sortie", sortie, obtenue)
    ok &= comparer("erreurs", attendu["erreurs"], stderr)
    for n, statut in enumerate(statuts, 1):
        if statut != attendu["statut"]:
            print(f"statut {statut} au lancement {n}, attendu {attendu['statut']}")
            ok = False
    if "ecritures" in attendu and len(ecrites) != attendu["ecritures"]:
        print(f"{len(ecrites)} appels write(2) sur la sortie et les erreurs, "
              f"{attendu['ecritures']} attendus")
        ok = False
    if "tailles" in attendu and ecrites != attendu["tailles"]:
        print(f"write(2) sur la sortie et les erreurs : {' '.join(ecrites)}\n"
              f"attendus : {' '.join(attendu['tailles'])}")
        ok = False
    if apres != avant:
        print("les fichiers du dossier d'exécution ont changé :",
              sorted(set(avant) ^ set(apres)) or
              sorted(k for k in avant if avant[k] != apres.get(k)))
        ok = False
    return ok


def indisponible(entetes, emulateur):
    """Pourquoi le cas ne peut pas être joué ici, ou None."""
    if "systeme" in entetes:
        if emulateur:
            return "bibliothèque d'essai sous un émulateur"
        if not os.environ.get("MAGASIN_ESSAI_SYSTEME"):
            return "bibliothèque d'essai absente (MAGASIN_ESSAI_SYSTEME)"
    if "illisible" in entetes and os.geteuid() == 0 and shutil.which("setpriv") is None:
        return "setpriv manque (paquet Debian util-linux)"
    return None


def rejouer(programme, cas, jeu=None, nan_sans_signe=False, emulateur=""):
    """Code de sortie : 0 réussi, 1 échoué, SAUTE sauté."""
    entetes, sections, drapeaux = lire_sections(cas)
    if jeu is not None:
        entetes["jeu"] = [os.path.abspath(jeu)]
    ecrans = ecrans_du_cas(sections)
    env = dict(os.environ)
    for nom in entetes.get("locale", []):
        if not locale_a_virgule(nom):
            return sauter(f"locale {nom} absente ou sans virgule décimale")
        env["LC_ALL"] = nom
    for affectation in entetes.get("env", []):
        cle, _, valeur = affectation.partition("=")
        env[cle] = valeur
    raison = indisponible(entetes, emulateur)
    if raison:
        return sauter(raison)
    attendu = {
        "sortie": (developper(sections.get("sortie", b""), ecrans), "fin" in drapeaux.get("sortie", ())),
        "erreurs": developper(sections.get("erreurs", b""), ecrans),
        "statut": int(sections.get("statut", b"0").strip() or 0),
    }
    traces = "ecritures" in entetes or "tailles" in entetes
    sans_strace = traces and strace_indisponible()
    if traces and not sans_strace:
        if "ecritures" in entetes:
            attendu["ecritures"] = int(entetes["ecritures"][0])
        if "tailles" in entetes:
            attendu["tailles"] = developper_tailles(" ".join(entetes["tailles"]))
    ok = True
    for codage in codages(entetes):
        for etiquette, entree in entrees(sections).items():
            if jouer(programme, entetes, sections, env, developper(entree, ecrans), attendu,
                     nan_sans_signe, codage):
                continue
            ok = False
            quoi = [f"l'entrée « {etiquette} »"] if etiquette else []
            quoi += [f"les fichiers en {codage}"] if codage else []
            if quoi:
                print(f"=== échec de {', '.join(quoi)}\n")
    if ok and sans_strace:
        return sauter(f"{sans_strace} : écritures non relevées")
    return 0 if ok else 1


if __name__ == "__main__":
    analyse = argparse.ArgumentParser(description="Rejoue un cas de bout en bout.")
    analyse.add_argument("--jeu", metavar="DOSSIER",
                         help="données à prendre à la place du jeu du cas")
    analyse.add_argument("--nan-sans-signe", action="store_true",
                         help="« -nan » vaut « nan » (armel)")
    arguments(analyse)
    analyse.add_argument("cas")
    args = analyse.parse_args()
    sys.exit(rejouer(commande(args), args.cas, args.jeu, args.nan_sans_signe, args.emulateur))
