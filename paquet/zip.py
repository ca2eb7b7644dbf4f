#!/usr/bin/env python3
"""L'archive zip du programme Windows, reproductible : les mêmes octets pour
les mêmes sources (date de la première entrée de debian/changelog, entrées
dans un ordre fixe, droits fixes, textes en fins de ligne Windows).

    zip.py ARCHIVE MAGASIN.EXE RACINE_DES_SOURCES
"""
import email.utils
import os
import sys
import zipfile


def date_du_journal(racine):
    with open(os.path.join(racine, "debian", "changelog"), encoding="utf-8") as f:
        for ligne in f:
            if ligne.startswith(" -- "):
                quand = email.utils.parsedate_to_datetime(ligne.split(">", 1)[1].strip())
                return quand.timetuple()[:6]
    raise SystemExit("debian/changelog sans ligne de signature")


def texte_windows(chemin):
    with open(chemin, "rb") as f:
        return f.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main(archive, exe, racine):
    dossier = os.path.splitext(os.path.basename(archive))[0]
    with open(exe, "rb") as f:
        programme = f.read()
    entrees = [
        ("magasin.exe", programme, 0o755),
        ("LISEZMOI.txt", texte_windows(os.path.join(racine, "paquet", "LISEZMOI.txt")), 0o644),
        ("LICENSE.txt", texte_windows(os.path.join(racine, "LICENSE")), 0o644),
    ]
    for nom in ("articles.txt", "client.txt"):
        with open(os.path.join(racine, "donnee", nom), "rb") as f:
            entrees.append((f"donnee/{nom}", f.read(), 0o644))
    date = date_du_journal(racine)
    temporaire = archive + ".tmp"
    with zipfile.ZipFile(temporaire, "w") as z:
        for nom, contenu, droits in sorted(entrees):
            info = zipfile.ZipInfo(f"{dossier}/{nom}", date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = (0o100000 | droits) << 16
            z.writestr(info, contenu, compresslevel=9)
    os.replace(temporaire, archive)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
