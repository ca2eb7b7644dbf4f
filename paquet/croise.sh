#!/usr/bin/env bash
# Le paquet Debian d'une autre architecture, construit comme Debian le fait
# (dpkg-buildpackage -a ARCH, profils cross et nocheck), puis le programme
# qu'il contient joué sur tous les cas et séances sous qemu-user.
#    paquet/croise.sh ARCH DOSSIER
# Il faut crossbuild-essential-ARCH, libc6-dev:ARCH (dpkg-shlibdeps y lit
# la bibliothèque C), qemu-user, et apt-get build-dep -a ARCH -P cross,nocheck ./
set -euo pipefail
arch=$1
source=$(cd "$(dirname "$0")/.." && pwd)
"$source/paquet/construire.sh" "$2" -a "$arch" -Pcross,nocheck
deb=$(find "$2" -maxdepth 1 -name "magasin_*_$arch.deb")
[ -n "$deb" ] || { echo "pas de magasin_*_$arch.deb dans $2" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp"
file -b "$tmp/usr/bin/magasin" 2>/dev/null || true
"$source/tests/joueurs/jouer-tout.sh" "$tmp/usr/bin/magasin" \
	"$("$source/tests/lanceurs/emulateur.sh" "$arch")"
