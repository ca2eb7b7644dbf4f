#!/usr/bin/env python3
"""Rejoue un cas de bout en bout : fichiers de données, octets tapés, puis
sortie standard, erreurs et statut attendus, comparés octet par octet. Le
format des cas est décrit dans doc/developpement.md (« Ajouter un cas de
bout en bout »).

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
import subprocess
import sys
import tempfile

from commun import (DELAI, comparer, developper, entrees, instantane, lire_sections,
                    locale_a_virgule, preparer, sauter, strace_indisponible, tracer,
                    compter_ecritures, arguments, commande, ICI)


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


def sans_signe_de_nan(octets):
    return octets.replace(b"-nan", b"nan")


def jouer(programme, entetes, sections, env, entree, attendu, nan_sans_signe=False):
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
    if nan_sans_signe:
        sortie, stdout = sans_signe_de_nan(sortie), sans_signe_de_nan(stdout)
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


def rejouer(programme, cas, jeu=None, nan_sans_signe=False):
    """Code de sortie : 0 réussi, 1 échoué, SAUTE sauté."""
    entetes, sections, drapeaux = lire_sections(cas)
    if jeu is not None:
        entetes["jeu"] = [os.path.abspath(jeu)]
    _, ecrans, _ = lire_sections(os.path.join(ICI, "ecrans.txt"))
    env = dict(os.environ)
    for nom in entetes.get("locale", []):
        if not locale_a_virgule(nom):
            return sauter(f"locale {nom} absente ou sans virgule décimale")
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
        if not jouer(programme, entetes, sections, env, entree, attendu, nan_sans_signe):
            ok = False
            if etiquette:
                print(f"=== échec de l'entrée « {etiquette} »\n")
    if ok and sans_strace:
        return sauter(f"{sans_strace} : écritures non comptées")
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
    sys.exit(rejouer(commande(args), args.cas, args.jeu, args.nan_sans_signe))
