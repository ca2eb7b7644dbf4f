#!/usr/bin/env bash
# Le paquet construit comme le font les machines de construction de Debian :
# dans un chroot propre de la version de Debian de cette machine (pbuilder,
# base faite par debootstrap), sous LANG=C, avec ses seules Build-Depends ;
# construit sur tous les cœurs, son journal doit passer blhc sans rien
# ignorer ; puis piuparts l'installe, le retire et le purge dans un chroot
# propre.
#    paquet/chroot.sh DOSSIER
# pbuilder et piuparts ont leur propre environnement : le TMPDIR de
# l'appelant, un dossier de la machine, n'existe pas dans leurs chroots.
# La base est DOSSIER/base.tgz (paquet/base.sh) ; les paquets arrivent dans
# DOSSIER/resultat.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
dossier=$(cd "$1" && pwd)
base=$dossier/base.tgz
infos=$("$source/paquet/base.sh" "$base")
read -r version miroir <<<"$infos"
rm -rf "$dossier/source" "$dossier/resultat"
"$source/paquet/construire.sh" "$dossier/source" -S >"$dossier/source.log" 2>&1 ||
	{ tail -20 "$dossier/source.log"; exit 1; }
mkdir "$dossier/resultat"
env -u LC_ALL -u LANGUAGE -u TMPDIR LANG=C DEB_BUILD_OPTIONS="parallel=$(nproc)" \
	pbuilder build --basetgz "$base" \
	--buildresult "$dossier/resultat" "$dossier"/source/magasin_*.dsc \
	>"$dossier/construction.log" 2>&1 ||
	{ tail -40 "$dossier/construction.log"; echo "pbuilder : échec" >&2; exit 1; }
grep -E "tests passed|Skipped" "$dossier/construction.log" || true
rapport=$(blhc --all "$dossier/construction.log" 2>&1) ||
	{ echo "blhc : $rapport" >&2; exit 1; }
deb=$(find "$dossier/resultat" -name 'magasin_*.deb')
env -u TMPDIR piuparts --basetgz "$base" -d "$version" -m "$miroir" "$deb" \
	>"$dossier/piuparts.log" 2>&1 ||
	{ tail -40 "$dossier/piuparts.log"; echo "piuparts : échec" >&2; exit 1; }
echo "chroot : $(basename "$deb") construit sous pbuilder ($version, LANG=C), piuparts réussi"
