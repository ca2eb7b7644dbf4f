#!/usr/bin/env bash
# Tous les téléchargements, dans DOSSIER : les deux zips de Windows (x86-64,
# x86) et l'archive de l'exécutable statique lié à musl pour chaque
# architecture Debian dont musl est empaqueté, avec leurs sommes SHA-256
# (SHA256SUMS, au format de sha256sum). Les arbres de construction restent
# dans DOSSIER/construction, où la suite peut être jouée sur ce qui est
# livré.
#    paquet/publication.sh DOSSIER      (cmake --workflow --preset publication)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage : $0 DOSSIER" >&2; exit 2; }
dossier=$(realpath -m "$1")
# riscv64 n'a pas de musl dans Debian 12.
LINUX=(amd64 arm64 armel armhf i386 mips64el mipsel ppc64el s390x)
WINDOWS=(x86_64 i686)
mkdir -p "$dossier/construction"
rm -f "$dossier"/*.zip "$dossier"/*.tar.gz "$dossier/SHA256SUMS"
faire() { # ARBRE OPTIONS... : configure, compile et fait l'archive
	local arbre=$dossier/construction/$1
	shift
	echo "== $(basename "$arbre")"
	# Un arbre neuf : le cache d'une construction d'avant garderait ses
	# drapeaux.
	rm -rf "$arbre"
	cmake -S . -B "$arbre" "$@" -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build "$arbre" --target archive >/dev/null
	find "$arbre" -maxdepth 1 \( -name 'magasin-*.zip' -o -name 'magasin-*.tar.gz' \) \
		-exec cp -t "$dossier/" {} +
}
for cpu in "${WINDOWS[@]}"; do
	faire "windows-$cpu" --toolchain cmake/windows.cmake -DMAGASIN_WINDOWS="$cpu" \
		-DBUILD_TESTING=OFF
done
for arch in "${LINUX[@]}"; do
	faire "linux-$arch" --toolchain cmake/musl.cmake -DMAGASIN_CIBLE="$arch"
done
cd "$dossier"
attendus=$((${#WINDOWS[@]} + ${#LINUX[@]}))
mapfile -t archives < <(printf '%s\n' magasin-*.zip magasin-*.tar.gz | LC_ALL=C sort)
if [ "${#archives[@]}" -ne "$attendus" ]; then
	echo "${#archives[@]} archives au lieu de $attendus : ${archives[*]}" >&2
	exit 1
fi
sha256sum -- "${archives[@]}" >SHA256SUMS
cat SHA256SUMS
