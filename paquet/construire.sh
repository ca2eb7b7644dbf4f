#!/usr/bin/env bash
# Construit les paquets Debian, source et binaire, comme Debian les construit
# (dpkg-buildpackage), dans une copie de l'arbre sans ses compilations, et
# les dépose dans DOSSIER.    paquet/construire.sh DOSSIER [OPTION...]
# Les options vont à dpkg-buildpackage, après -us -uc.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
dest=$(cd "$1" && pwd)
shift
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
arbre=$tmp/magasin-$version
mkdir "$arbre"
tar -C "$source" --exclude-vcs --exclude=./build --exclude=__pycache__ -cf - . |
	tar -C "$arbre" -xf -
# Lancé par make (la cible paquet), dpkg-buildpackage hériterait de ses
# drapeaux, dont « s » qui tait les lignes de compilation du journal.
unset MAKEFLAGS MFLAGS MAKELEVEL
(cd "$arbre" && dpkg-buildpackage -us -uc "$@")
rm -rf "$arbre"
mv "$tmp"/* "$dest"/
