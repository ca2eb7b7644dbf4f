#!/usr/bin/env bash
# Le paquet Debian d'une autre architecture, construit comme Debian le fait
# (dpkg-buildpackage -a ARCH, profils cross et nocheck), puis le programme
# qu'il contient joué sur tous les cas et séances sous qemu-user (sans
# émulateur pour amd64 et i386, que la machine lance elle-même).
#    paquet/croise.sh ARCH DOSSIER
#    paquet/croise.sh --jouer PAQUET.deb      (un paquet déjà fait)
# Il faut crossbuild-essential-ARCH, libc6-dev:ARCH (dpkg-shlibdeps y lit
# la bibliothèque C), qemu-user, et apt-get build-dep -a ARCH -P cross,nocheck ./
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
if [ "$1" = --jouer ]; then
	deb=$2
	arch=$(dpkg-deb -f "$deb" Architecture)
else
	arch=$1
	"$source/paquet/construire.sh" "$2" -a "$arch" -Pcross,nocheck
	deb=$(find "$2" -maxdepth 1 -name "magasin_*_$arch.deb")
	[ -n "$deb" ] || { echo "pas de magasin_*_$arch.deb dans $2" >&2; exit 1; }
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
emulateur=
case $arch in
amd64 | i386) ;;
*) emulateur=$("$source/tests/lanceurs/emulateur.sh" "$arch") ;;
esac
# Sur armel, les float logiciels de libgcc donnent à x - NaN l'autre signe.
options=()
[ "$arch" != armel ] || options=(-n)
"$source/tests/joueurs/jouer-tout.sh" "${options[@]}" "$tmp/usr/bin/magasin" "$emulateur"
