#!/usr/bin/env bash
# La suite entière compilée pour d'autres architectures par les compilateurs
# croisés de Debian, et jouée sous qemu-user :  tests/controles/croise.sh [ARCH...]
# Sans argument, toutes celles de ARCHITECTURES ; chacune dans build/croise/ARCH.
# Chaque architecture est jouée jusqu'au bout ; le script échoue à la fin si
# l'une d'elles a échoué, en les nommant.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
ARCHITECTURES=(i386 arm64 armel armhf mipsel ppc64el s390x riscv64 mips64el)
[ $# -gt 0 ] || set -- "${ARCHITECTURES[@]}"
travaux=$(nproc)
echecs=()
for arch; do
	dossier=build/croise/$arch
	debut=$SECONDS
	echo "== $arch"
	chaine=()
	[ -f "$dossier/CMakeCache.txt" ] ||
		chaine=(--toolchain cmake/croise.cmake -DMAGASIN_CIBLE="$arch")
	if cmake -S . -B "$dossier" "${chaine[@]}" -DCMAKE_BUILD_TYPE=Release \
		>/dev/null &&
		cmake --build "$dossier" -j "$travaux" >/dev/null &&
		ctest --test-dir "$dossier" -j "$travaux" --output-on-failure \
			--no-tests=error; then
		echo "== $arch : réussi en $((SECONDS - debut)) s"
	else
		echo "== $arch : ÉCHEC après $((SECONDS - debut)) s"
		echecs+=("$arch")
	fi
done
if [ ${#echecs[@]} -gt 0 ]; then
	echo "== échec sur : ${echecs[*]}"
	exit 1
fi
echo "== toutes réussies : $*"
