#!/usr/bin/env bash
# L'archive Windows est reproductible : faite deux fois, dans deux arbres de
# construction à deux chemins différents, elle a les mêmes octets ; elle
# porte magasin.exe, les données d'exemple, LISEZMOI.txt et la licence.
#    tests/zip.sh x86_64|i686
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/outils.sh
. tests/outils.sh
exiger unzip:unzip
cpu=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
faire() { # DOSSIER : l'archive faite dans DOSSIER ; rend son chemin
	cmake -S . -B "$1" --toolchain cmake/windows.cmake -DMAGASIN_WINDOWS="$cpu" \
		-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	cmake --build "$1" --target zip >/dev/null
	ls "$1"/magasin-*-windows-*.zip
}
un=$(faire "$tmp/un")
deux=$(faire "$tmp/deux/plus/loin")
if ! cmp "$un" "$deux"; then
	echo "l'archive change d'une construction à l'autre"
	exit 1
fi
attendu="LICENSE LISEZMOI.txt donnee/articles.txt donnee/client.txt magasin.exe"
contenu=$(unzip -Z1 "$un" | sed 's|^[^/]*/||' | sort | tr '\n' ' ')
if [ "$contenu" != "$attendu " ]; then
	echo "contenu : $contenu ; attendu : $attendu"
	exit 1
fi
if unzip -p "$un" '*/magasin.exe' | strings | grep -qF -e "$tmp" -e "$PWD"; then
	echo "magasin.exe porte le chemin de sa construction"
	exit 1
fi
echo "$(basename "$un") : reproductible, $(stat -c %s "$un") octets"
