#!/usr/bin/env python3
"""L'archive d'un téléchargement, reproductible : les mêmes octets pour les
mêmes sources (date de la première entrée de debian/changelog, entrées dans
un ordre fixe, droits et propriétaire fixes, quels que soient le masque et
l'heure de la construction).

    archive.py windows ARCHIVE.zip MAGASIN.EXE RACINE_DES_SOURCES
    archive.py linux ARCHIVE.tar.gz MAGASIN RACINE_DES_SOURCES

Pour Windows, un zip sans dossier de tête : magasin.exe, LISEZMOI.txt (en
UTF-8 avec sa marque) et LICENSE.txt en fins de ligne Windows, les données
d'exemple. Pour Linux, un tar.gz dont tout est dans un dossier au nom de
l'archive : l'exécutable statique, LISEZMOI, LICENSE, la page de manuel et
les données d'exemple.
"""
import email.utils
import gzip
import io
import os
import sys
import tarfile
import zipfile


def date_du_journal(racine):
    with open(os.path.join(racine, "debian", "changelog"), encoding="utf-8") as f:
        for ligne in f:
            if ligne.startswith(" -- "):
                return email.utils.parsedate_to_datetime(ligne.split(">", 1)[1].strip())
    raise SystemExit("debian/changelog sans ligne de signature")


def lire(chemin):
    with open(chemin, "rb") as f:
        return f.read()


def texte_windows(chemin, marque=b""):
    """Le texte en fins de ligne Windows ; la marque d'UTF-8 devant, le
    Bloc-notes le lit en UTF-8 quelle que soit sa version."""
    return marque + lire(chemin).replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def entrees(systeme, exe, racine):
    """(nom dans l'archive, contenu, droits) de chaque fichier."""
    source = lambda *chemin: os.path.join(racine, *chemin)
    donnees = [(f"donnee/{nom}", lire(source("donnee", nom)), 0o644)
               for nom in ("articles.txt", "client.txt")]
    if systeme == "windows":
        return donnees + [
            ("magasin.exe", lire(exe), 0o755),
            ("LISEZMOI.txt", texte_windows(source("paquet", "LISEZMOI.txt"), b"\xef\xbb\xbf"),
             0o644),
            ("LICENSE.txt", texte_windows(source("LICENSE")), 0o644),
        ]
    return donnees + [
        ("magasin", lire(exe), 0o755),
        ("LISEZMOI", lire(source("paquet", "LISEZMOI-linux.txt")), 0o644),
        ("LICENSE", lire(source("LICENSE")), 0o644),
        ("magasin.1", lire(source("doc", "magasin.1")), 0o644),
    ]


def ecrire_zip(f, fichiers, date):
    """Sans dossier de tête : « Extraire tout » de l'Explorateur fait déjà le
    dossier, au nom du zip, qui porte magasin.exe."""
    with zipfile.ZipFile(f, "w") as z:
        for nom, contenu, droits in fichiers:
            info = zipfile.ZipInfo(nom, date.timetuple()[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = (0o100000 | droits) << 16
            z.writestr(info, contenu, compresslevel=9)


def ecrire_tar(f, dossier, fichiers, date):
    quand = int(date.timestamp())

    def info(nom, sorte, droits, taille=0):
        i = tarfile.TarInfo(nom)
        i.type, i.mode, i.size, i.mtime = sorte, droits, taille, quand
        i.uid = i.gid = 0
        i.uname = i.gname = "root"
        return i

    # Ni nom ni date dans l'en-tête gzip.
    with gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as g, \
            tarfile.open(fileobj=g, mode="w", format=tarfile.USTAR_FORMAT) as t:
        for sous in sorted({""} | {os.path.dirname(n) for n, _, _ in fichiers}):
            t.addfile(info(os.path.join(dossier, sous).rstrip("/"), tarfile.DIRTYPE, 0o755))
        for nom, contenu, droits in fichiers:
            t.addfile(info(f"{dossier}/{nom}", tarfile.REGTYPE, droits, len(contenu)),
                      io.BytesIO(contenu))


def main(systeme, archive, exe, racine):
    if systeme not in ("windows", "linux"):
        raise SystemExit(__doc__)
    nom = os.path.basename(archive)
    dossier = nom.removesuffix(".zip").removesuffix(".tar.gz")
    fichiers = sorted(entrees(systeme, exe, racine))
    temporaire = archive + ".tmp"
    with open(temporaire, "wb") as f:
        if systeme == "windows":
            ecrire_zip(f, fichiers, date_du_journal(racine))
        else:
            ecrire_tar(f, dossier, fichiers, date_du_journal(racine))
    os.chmod(temporaire, 0o644)
    os.replace(temporaire, archive)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    main(*sys.argv[1:])
