#!/usr/bin/env bash
# Tous les téléchargements, dans DOSSIER : les deux zips de Windows (x86-64,
# x86), l'archive de l'exécutable statique lié à musl pour chaque
# architecture Debian dont musl est empaqueté, et le paquet Debian de chaque
# architecture de Debian 12 (dpkg-buildpackage, -a ARCH -Pcross,nocheck hors
# de la machine même), avec leurs sommes SHA-256 (SHA256SUMS, au format de
# sha256sum). Les arbres de construction restent dans DOSSIER/construction,
# où la suite peut être jouée sur ce qui est livré.
#    paquet/publication.sh DOSSIER      (cmake --workflow --preset publication)
# Les paquets de EN_CHROOT se font sous pbuilder (root), dans la base
# MAGASIN_BASE_PBUILDER (par défaut build/chroot/base.tgz, paquet/base.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || { echo "usage : $0 DOSSIER" >&2; exit 2; }
dossier=$(realpath -m "$1")
# riscv64 n'est pas une architecture de Debian 12, qui n'en a pas musl.
LINUX=(amd64 arm64 armel armhf i386 mips64el mipsel ppc64el s390x)
DEBIAN=("${LINUX[@]}")
# Debian 12 ne publie plus de mises à jour de sécurité pour armel, mips64el,
# mipsel et s390x : leur bibliothèque C n'y est pas à la version de celle
# de la machine, qu'elle doit égaler pour s'installer à côté d'elle
# (Multi-Arch: same), et dpkg-shlibdeps la demande. Leurs paquets se font
# donc dans un chroot propre de Debian 12, comme sur un démon de
# construction (pbuilder --host-arch).
EN_CHROOT=(armel mips64el mipsel s390x)
WINDOWS=(x86_64 i686)
machine=$(dpkg --print-architecture)
base=${MAGASIN_BASE_PBUILDER:-$PWD/build/chroot/base.tgz}
mkdir -p "$dossier/construction"
rm -f "$dossier"/*.zip "$dossier"/*.tar.gz "$dossier"/*.deb "$dossier/SHA256SUMS"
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
# Le paquet de la machine se construit sans sa suite (nocheck) : elle tourne
# dans la construction du paquet que vérifie l'intégration (preset paquet,
# pbuilder), et le programme est le même.
source_deb=$dossier/construction/debian-source
options_deb="nocheck parallel=$(nproc)"
dans_le_chroot() { # ARCH ARBRE
	if [ ! -d "$source_deb" ]; then
		[ "$(id -u)" = 0 ] || { echo "pbuilder demande root (sudo)" >&2; return 1; }
		paquet/base.sh "$base" >/dev/null || return 1
		paquet/construire.sh "$source_deb" -S >"$source_deb.log" 2>&1 ||
			{ tail -30 "$source_deb.log"; return 1; }
	fi
	# L'environnement du chroot est le sien (ni TMPDIR ni faketime d'ici).
	env -u TMPDIR -u LD_PRELOAD -u FAKETIME -u LC_ALL -u LANGUAGE LANG=C \
		DEB_BUILD_OPTIONS="$options_deb" \
		pbuilder build --configfile paquet/pbuilderrc --basetgz "$base" \
		--host-arch "$1" --profiles cross,nocheck --buildresult "$2" \
		"$source_deb"/magasin_*.dsc
}
rm -rf "$source_deb"
for arch in "${DEBIAN[@]}"; do
	arbre=$dossier/construction/debian-$arch
	echo "== debian-$arch"
	rm -rf "$arbre"
	mkdir -p "$arbre"
	profils=(--build-profiles=nocheck)
	[ "$arch" = "$machine" ] || profils=(-a "$arch" "--build-profiles=cross,nocheck")
	if printf '%s\n' "${EN_CHROOT[@]}" | grep -qx "$arch"; then
		dans_le_chroot "$arch" "$arbre" >"$arbre.log" 2>&1
	else
		DEB_BUILD_OPTIONS="$options_deb" paquet/construire.sh "$arbre" -b "${profils[@]}" \
			>"$arbre.log" 2>&1
	fi || { tail -30 "$arbre.log"; exit 1; }
	cp -t "$dossier/" "$arbre"/magasin_*_"$arch".deb
done
cd "$dossier"
attendus=$((${#WINDOWS[@]} + ${#LINUX[@]} + ${#DEBIAN[@]}))
mapfile -t archives < <(printf '%s\n' magasin-*.zip magasin-*.tar.gz magasin_*.deb | LC_ALL=C sort)
if [ "${#archives[@]}" -ne "$attendus" ]; then
	echo "${#archives[@]} archives au lieu de $attendus : ${archives[*]}" >&2
	exit 1
fi
sha256sum -- "${archives[@]}" >SHA256SUMS
cat SHA256SUMS
