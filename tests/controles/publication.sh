#!/usr/bin/env bash
# Les téléchargements tels qu'ils sont livrés : cmake --workflow --preset
# publication dans cet arbre, puis dans un clone ailleurs, sous un autre
# masque, un autre fuseau et une autre heure (faketime), dans un dossier dont
# le nom a des blancs et des accents, doit donner les
# mêmes SHA256SUMS, que sha256sum -c accepte. Chaque archive Linux porte un
# exécutable statique de son architecture, qui passe les cas de bout en bout
# sous qemu-user sans bibliothèque C (armel sans le signe des NaN de calcul) ;
# chaque zip a le contenu que tests/controles/zip.sh vérifie.
#    tests/controles/publication.sh          (après un commit : le clone prend HEAD)
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/joueurs/outils.sh
. tests/joueurs/outils.sh
exiger faketime:faketime file:file git:git
publication=$PWD/build/publication
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "== publication dans l'arbre"
cmake --workflow --preset publication >"$tmp/ici.log" 2>&1 ||
	{ cat "$tmp/ici.log"; exit 1; }
(cd "$publication" && sha256sum --quiet -c SHA256SUMS)

echo "== publication dans un clone ailleurs (chemin à blancs et accents, umask 077, autre fuseau, 7 h plus tard)"
clone="$tmp/Mes projets/Développement/magasin"
git clone -q . "$clone"
(
	umask 077
	cd "$clone"
	TZ=Pacific/Kiritimati faketime -f +7h cmake --workflow --preset publication
) >"$tmp/clone.log" 2>&1 || { cat "$tmp/clone.log"; exit 1; }
(cd "$clone/build/publication" && sha256sum --quiet -c SHA256SUMS)
if ! diff -u "$publication/SHA256SUMS" "$clone/build/publication/SHA256SUMS"; then
	echo "les téléchargements changent d'une construction à l'autre"
	exit 1
fi

echo "== chaque archive Linux : exécutable statique de son architecture, cas sous qemu"
echecs=()
for archive in "$publication"/magasin-*-linux-*.tar.gz; do
	arch=${archive##*-linux-}
	arch=${arch%.tar.gz}
	rm -rf "$tmp/deballe"
	mkdir "$tmp/deballe"
	tar xzf "$archive" -C "$tmp/deballe"
	exe=$(echo "$tmp"/deballe/*/magasin)
	nature=$(file -b "$exe")
	attendu=$(dpkg-architecture -a "$arch" -qDEB_HOST_ARCH_BITS)-bit
	case $nature in
	*"$attendu"*"statically linked"*) ;;
	*) echo "$arch : $nature"; echecs+=("$arch"); continue ;;
	esac
	arbre=$publication/construction/linux-$arch
	if ! cmp -s "$exe" "$arbre/magasin"; then
		echo "$arch : l'exécutable de l'archive n'est pas celui de $arbre"
		echecs+=("$arch")
		continue
	fi
	# Les cas, joués sur le programme même de l'archive (le même fichier).
	if ctest --test-dir "$arbre" -j "$(nproc)" -R '^(cas/|dependances$)' \
		--output-on-failure --no-tests=error >"$tmp/$arch.log" 2>&1; then
		echo "$arch : $(grep -o '[0-9]*% tests passed.*' "$tmp/$arch.log")"
	else
		cat "$tmp/$arch.log"
		echecs+=("$arch")
	fi
done

echo "== chaque zip de Windows : son contenu, comme tests/controles/zip.sh le vérifie"
for zip in "$publication"/magasin-*-windows-*.zip; do
	tests/controles/zip.sh --verifier "$zip" || echecs+=("$(basename "$zip")")
done
if [ ${#echecs[@]} -gt 0 ]; then
	echo "== échec sur : ${echecs[*]}"
	exit 1
fi
echo "== téléchargements reproductibles et essayés :"
cat "$publication/SHA256SUMS"
