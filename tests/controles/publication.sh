#!/usr/bin/env bash
# Les téléchargements tels qu'ils sont livrés : cmake --workflow --preset
# publication dans cet arbre, puis dans un clone ailleurs, sous un autre
# masque, un autre fuseau et une autre heure (faketime), dans un dossier dont
# le nom a des blancs et des accents, doit donner les mêmes SHA256SUMS, que
# sha256sum -c accepte. La publication porte les
# archives de la liste d'ici, et elles seules, chacune dans SHA256SUMS. Chaque
# archive Linux a ses fichiers et leurs droits, et un exécutable statique
# relogeable (static PIE : sans chargeur, RELRO, BIND_NOW), sans symboles,
# avec la protection de pile, de son architecture, qui passe les cas de bout
# en bout sous qemu-user sans bibliothèque C (armel sans le signe des NaN de
# calcul) ; chaque zip a le contenu que tests/controles/zip.sh vérifie ;
# chaque paquet Debian est de son architecture, ne dépend que de libc6, passe
# lintian sans rien dire, et son programme passe les cas et séances, sous
# qemu-user avec la bibliothèque C de l'architecture (sans émulateur pour
# amd64 et i386).
#    tests/controles/publication.sh          (après un commit : le clone prend HEAD)
#    tests/controles/publication.sh --verifier [DOSSIER]
# Avec --verifier, seules les archives et paquets déjà faits dans DOSSIER
# (build/publication par défaut) sont vérifiés et essayés.
set -euo pipefail
cd "$(dirname "$0")/../.."
# shellcheck source=tests/joueurs/outils.sh
. tests/joueurs/outils.sh
exiger faketime:faketime git:git readelf:binutils lintian:lintian
publication=$PWD/build/publication
verifier=0
if [ "${1:-}" = --verifier ]; then
	verifier=1
	publication=$(realpath "${2:-$publication}")
fi
# Les deux publications font leurs paquets de chroot dans une même base.
export MAGASIN_BASE_PBUILDER=$PWD/build/chroot/base.tgz
version=$(dpkg-parsechangelog -S Version)
LINUX=(amd64 arm64 armel armhf i386 mips64el mipsel ppc64el s390x)
WINDOWS=(x64 x86)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# La publication ici, puis dans un clone ailleurs : les mêmes sommes.
publier_deux_fois() {
	echo "== publication dans l'arbre"
	cmake --workflow --preset publication >"$tmp/ici.log" 2>&1 ||
		{ cat "$tmp/ici.log"; exit 1; }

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
}
[ "$verifier" = 1 ] || publier_deux_fois
(cd "$publication" && sha256sum --quiet -c SHA256SUMS)

echo "== les archives de la liste, et elles seules, chacune dans SHA256SUMS"
attendues=()
for arch in "${LINUX[@]}"; do attendues+=("magasin-$version-linux-$arch.tar.gz"); done
for cible in "${WINDOWS[@]}"; do attendues+=("magasin-$version-windows-$cible.zip"); done
for arch in "${LINUX[@]}"; do attendues+=("magasin_${version}_$arch.deb"); done
liste=$(printf '%s\n' "${attendues[@]}" | LC_ALL=C sort)
livrees=$(find "$publication" -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort)
sommees=$(awk '{ print $2 }' "$publication/SHA256SUMS" | LC_ALL=C sort)
for paire in "livrées:$livrees" "dans SHA256SUMS:$sommees"; do
	if [ "${paire#*:}" != "$liste" ]; then
		echo "archives ${paire%%:*} :"
		diff <(echo "$liste") <(echo "${paire#*:}") || true
		exit 1
	fi
done

# L'exécutable d'une archive Linux : de la taille de mots de son
# architecture, statique et relogeable (type DYN, sans chargeur ni
# bibliothèque), RELRO et BIND_NOW, sans symboles ; le code du programme
# appelle la protection de pile (les objets de son arbre, dont il est fait,
# demandent __stack_chk_fail ; celle de musl y serait de toute façon).
durci() { # ARCH EXE ARBRE
	local bits entete autres symboles
	bits=$(dpkg-architecture -a "$1" -qDEB_HOST_ARCH_BITS)
	entete=$(readelf -hlSdW "$2")
	grep -q "Class: *ELF$bits" <<<"$entete" || { echo "pas un ELF de $bits bits"; return 1; }
	grep -q "Type: *DYN" <<<"$entete" || { echo "pas relogeable (type $(sed -n 's/.*Type: *//p' <<<"$entete" | head -1))"; return 1; }
	! grep -qE "INTERP|\(NEEDED\)" <<<"$entete" || { echo "pas statique : chargeur ou bibliothèque"; return 1; }
	grep -q "GNU_RELRO" <<<"$entete" || { echo "sans RELRO"; return 1; }
	grep -qE "\(FLAGS\).*BIND_NOW" <<<"$entete" || { echo "sans BIND_NOW"; return 1; }
	! grep -qE "\.symtab|\.debug" <<<"$entete" || { echo "garde ses symboles"; return 1; }
	# rcrt1.o n'applique que les relocations sans symbole (relatives).
	autres=$(readelf -rW "$2" |
		awk '$1 ~ /^[0-9a-f]+$/ && NF >= 5 && $5 != "+" { print $3, $5 }' | sort -u)
	[ -z "$autres" ] || { echo "a des relocations que rcrt1.o n'applique pas : $autres"; return 1; }
	symboles=$(readelf -sW "$3/libmagasin_coeur.a")
	grep -qE " UND __stack_chk_fail(_local)?$" <<<"$symboles" ||
		{ echo "sans la protection de pile"; return 1; }
}

echo "== chaque archive Linux : fichiers et droits, exécutable durci de son architecture, cas sous qemu"
echecs=()
for arch in "${LINUX[@]}"; do
	archive=$publication/magasin-$version-linux-$arch.tar.gz
	dossier=magasin-$version-linux-$arch
	contenu=$(tar tvzf "$archive" | awk '{ print $1, $6 }')
	voulu="drwxr-xr-x $dossier/
drwxr-xr-x $dossier/donnee/
-rw-r--r-- $dossier/LICENSE
-rw-r--r-- $dossier/LISEZMOI
-rw-r--r-- $dossier/donnee/articles.txt
-rw-r--r-- $dossier/donnee/client.txt
-rwxr-xr-x $dossier/magasin
-rw-r--r-- $dossier/magasin.1"
	if [ "$contenu" != "$voulu" ]; then
		echo "$arch : l'archive porte"
		diff <(echo "$voulu") <(echo "$contenu") || true
		echecs+=("$arch")
		continue
	fi
	rm -rf "$tmp/deballe"
	mkdir "$tmp/deballe"
	tar xzf "$archive" -C "$tmp/deballe"
	exe=$tmp/deballe/$dossier/magasin
	arbre=$publication/construction/linux-$arch
	if ! raison=$(durci "$arch" "$exe" "$arbre"); then
		echo "$arch : l'exécutable $raison"
		echecs+=("$arch")
		continue
	fi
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

echo "== chaque paquet Debian : architecture, dépendances, lintian, cas et séances"
debs=()
declare -A joueurs
for arch in "${LINUX[@]}"; do
	deb=$publication/magasin_${version}_$arch.deb
	debs+=("$deb")
	champs="$(dpkg-deb -f "$deb" Architecture) | $(dpkg-deb -f "$deb" Depends)"
	if ! grep -qxE "$arch \| libc6 \(>= [0-9.]+\)" <<<"$champs"; then
		echo "$arch : Architecture | Depends du paquet : $champs"
		echecs+=("$(basename "$deb")")
	fi
	paquet/croise.sh --jouer "$deb" >"$tmp/paquet-$arch.log" 2>&1 &
	joueurs[$arch]=$!
done
lintian_muet "${debs[@]}" || echecs+=(lintian)
for arch in "${LINUX[@]}"; do
	if wait "${joueurs[$arch]}"; then
		echo "paquet $arch : $(tail -1 "$tmp/paquet-$arch.log")"
	else
		cat "$tmp/paquet-$arch.log"
		echecs+=("magasin_${version}_$arch.deb")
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
