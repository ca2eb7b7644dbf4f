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
# Le miroir est celui des sources apt de la machine. La base est gardée dans
# DOSSIER/base.tgz et resservira ; les paquets arrivent dans DOSSIER/resultat.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
dossier=$(cd "$1" && pwd)
# shellcheck source=/dev/null
. /etc/os-release
version=${VERSION_CODENAME:?version de Debian inconnue}
miroir=$(apt-cache policy | awk -v s="$version/main" '$3 == s { print $2; exit }')
[ -n "$miroir" ] || { echo "aucun miroir $version/main dans les sources apt" >&2; exit 1; }
base=$dossier/base.tgz
[ -f "$base" ] ||
	env -u TMPDIR pbuilder create --basetgz "$base" --distribution "$version" \
		--mirror "$miroir" >"$dossier/base.log" 2>&1 ||
	{ tail -20 "$dossier/base.log"; exit 1; }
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
