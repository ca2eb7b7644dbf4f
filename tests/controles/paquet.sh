#!/usr/bin/env bash
# Le paquet Debian tel que Debian le construit (paquet/construire.sh, sans
# relancer la suite) : lintian pédant muet sur le .changes, Depends
# présent, dossiers en 0755, champs et contenu, session du programme
# extrait ; puis deux constructions du paquet source qui diffèrent par le
# masque (022 et 077), le chemin, le fuseau, la locale et l'heure donnent
# des .deb identiques (reprotest). Chaque vérification est d'abord
# essayée sur un paquet où sa faute est plantée, et doit l'y voir.
# Hors de la suite de CMake, qu'il construirait lui-même ; .ci/run le lance.
#    tests/controles/paquet.sh
# Sans un des outils, le test est sauté (77) avec le paquet Debian qui manque.
set -euo pipefail
# shellcheck source=tests/joueurs/outils.sh
. "${0%/*}/../joueurs/outils.sh"
exiger dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian \
	reprotest:reprotest faketime:faketime man:man-db blhc:blhc
source=$(cd "$(dirname "$0")/../.." && pwd)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echec() { echo "paquet : $*" >&2; exit 1; }
debut=$SECONDS

# Les vérifications : vrai si tout va bien, sinon elles disent ce qui cloche.
# blhc lit les lignes de compilation et d'édition de liens du journal, sans
# rien ignorer : il faut chaque drapeau de durcissement de dpkg-buildflags
# (debian/rules coupe les annonces de CMake, « [ 21%] Building ... », que
# blhc prendrait pour une construction muette quand, en parallèle, leur
# commande vient plus loin). Une construction muette (make -s) se voit à ce
# qu'un objet archivé ou lié n'a pas sa ligne de compilation.
journal_durci() { # journal de dpkg-buildpackage
	local rapport lies compiles manquants
	lies=$(grep -v -- ' -c /' "$1" | grep -oE '[^ ]+\.cpp\.o\b' | sort -u || true)
	compiles=$(grep -- ' -c /' "$1" | grep -oE -- '-o [^ ]+\.cpp\.o\b' |
		cut -c4- | sort -u || true)
	manquants=$(comm -23 <(echo "$lies") <(echo "$compiles"))
	if [ -z "$lies" ] || [ -n "$manquants" ]; then
		echo "journal : objets sans ligne de compilation : ${manquants:-aucun objet lié}"
		return 1
	fi
	rapport=$(blhc --all "$1" 2>&1) || { echo "blhc : $rapport"; return 1; }
}
avec_depends() {
	dpkg-deb -f "$1" Depends | grep -q '^libc6 ' ||
		{ echo "Depends : « $(dpkg-deb -f "$1" Depends) »"; return 1; }
}
dossiers_0755() {
	local mauvais
	mauvais=$(dpkg-deb -c "$1" | awk '/^d/ && $1 != "drwxr-xr-x"')
	[ -z "$mauvais" ] || { echo "dossiers : $mauvais"; return 1; }
}

DEB_BUILD_OPTIONS=nocheck "$source/paquet/construire.sh" "$tmp/paquets" \
	>"$tmp/construction.log" 2>&1 ||
	{ cat "$tmp/construction.log"; echec "dpkg-buildpackage a échoué"; }
arch=$(dpkg --print-architecture)
deb=$tmp/paquets/magasin_${version}_$arch.deb
changes=$tmp/paquets/magasin_${version}_$arch.changes

# Fautes plantées : le .deb refait après avoir touché son arbre.
planter() { # VÉRIFICATION COMMANDE
	rm -rf "$tmp/arbre" "$tmp/plante" && mkdir "$tmp/plante"
	dpkg-deb -R "$deb" "$tmp/arbre"
	(cd "$tmp/arbre" && eval "$2")
	dpkg-deb --root-owner-group -b "$tmp/arbre" "$tmp/plante/$(basename "$deb")" >/dev/null
	if "$1" "$tmp/plante/$(basename "$deb")" >/dev/null; then
		echec "$1 ne voit pas la faute plantée : $2"
	fi
}
planter dossiers_0755 'chmod 700 usr/share/doc/magasin/examples'
planter avec_depends "sed -i '/^Depends:/d' DEBIAN/control"
planter lintian_muet 'rm usr/share/man/man1/magasin.1.gz &&
	sed -i "/magasin\.1\.gz/d" DEBIAN/md5sums'
# Un exécutable lié sans -z now, seule faute du paquet (sa somme MD5 mise à
# jour) : lintian ne le signale que par I:.
planter lintian_muet "g++ -std=c++20 -O2 -I'$source/src' -isystem /usr/include/fast_float \
	-ffp-contract=off -fno-exceptions -fstack-protector-strong -D_FORTIFY_SOURCE=2 \
	\$(find '$source/src' -name '*.cpp' ! -name windows.cpp) \
	-Wl,--as-needed,-z,relro,-z,lazy -o usr/bin/magasin &&
	strip --remove-section=.comment --remove-section=.note usr/bin/magasin &&
	sed -i \"s|^[0-9a-f]*  usr/bin/magasin\$|\$(md5sum usr/bin/magasin)|\" DEBIAN/md5sums"
# Un journal dont une compilation a perdu -fstack-protector-strong.
sed '0,/-fstack-protector-strong/s/-fstack-protector-strong//' \
	"$tmp/construction.log" >"$tmp/journal-plante.log"
! journal_durci "$tmp/journal-plante.log" >/dev/null ||
	echec "blhc ne voit pas la faute plantée : -fstack-protector-strong ôté"
# Un journal muet (make -s) : les annonces sans leurs lignes de compilation.
grep -v -- ' -c /.*\.cpp$' "$tmp/construction.log" >"$tmp/journal-muet.log"
! journal_durci "$tmp/journal-muet.log" >/dev/null ||
	echec "le journal muet n'est pas vu"

lintian_muet "$changes" || echec "lintian n'est pas muet"
journal_durci "$tmp/construction.log" || echec "journal de construction"
avec_depends "$deb" || echec "dépendances"
dossiers_0755 "$deb" || echec "dossiers"
champ() { dpkg-deb -f "$deb" "$1"; }
[ "$(champ Package)" = magasin ] || echec "nom $(champ Package)"
[ "$(champ Version)" = "$version" ] || echec "version $(champ Version), attendue $version"
[ "$(champ Section)" = misc ] || echec "section $(champ Section)"
champ Maintainer | grep -q '<.*@.*>' || echec "responsable sans adresse"
champ Description | grep -q 'carry their purchases away' || echec "description anglaise absente"

racine=$tmp/racine
dpkg -x "$deb" "$racine"
for f in usr/bin/magasin usr/share/man/man1/magasin.1.gz \
	usr/share/doc/magasin/copyright usr/share/doc/magasin/changelog.gz \
	usr/share/lintian/overrides/magasin; do
	[ -f "$racine/$f" ] || echec "$f absent"
done
zcat "$racine/usr/share/doc/magasin/changelog.gz" | head -1 |
	grep -q "^magasin ($version) " || echec "le journal ne commence pas par $version"
page=$racine/usr/share/man/man1/magasin.1.gz
avertissements=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$avertissements" ] || echec "man : $avertissements"
zcat "$page" | grep -q "^\.TH MAGASIN 1 .* \"magasin $version\"" ||
	echec "la page de manuel ne porte pas la version $version"
# L'exécutable livré ne demande que la bibliothèque C.
liens=$(objdump -p "$racine/usr/bin/magasin" | awk '$1 == "NEEDED" { print $2 }')
[ "$liens" = libc.so.6 ] || echec "bibliothèques demandées : $liens"
diff -r "$racine/usr/share/doc/magasin/examples/donnee" "$source/donnee" ||
	echec "exemples différents de donnee/"
python3 "$source/tests/joueurs/rejouer.py" --jeu "$racine/usr/share/doc/magasin/examples/donnee" \
	"$racine/usr/bin/magasin" "$source/tests/cas/session/donnees-livrees.cas" ||
	echec "session sur le programme extrait"

# reprotest ne fait varier le masque qu'entre 0022 et 0002 : la construction
# variée passe de 0002 à 0077, plus sévère. Le journal dit le masque de
# chacune.
dpkg-source --no-check -x "$tmp/paquets/magasin_$version.dsc" "$tmp/source" >/dev/null
# Le script de construction est pour le shell de reprotest : pas d'expansion ici.
# shellcheck disable=SC2016
(cd "$tmp" && reprotest --store-dir="$tmp/reprotest" \
	--variations=-all,+build_path,+timezone,+locales,+time,+umask \
	--vary=locales.locale=fr_FR.UTF-8 \
	-c 'if [ "$(umask)" = 0002 ]; then umask 0077; fi; echo "masque : $(umask)";
		DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b' \
	source '../*.deb' -- null >"$tmp/reprotest.log" 2>&1) ||
	{ tail -40 "$tmp/reprotest.log"; echec "deux constructions diffèrent"; }
for masque in 0022 0077; do
	grep -qx "masque : $masque" "$tmp/reprotest.log" ||
		echec "aucune construction sous le masque $masque"
done
for d in "$tmp"/reprotest/*/magasin_"${version}"_"$arch".deb; do
	dossiers_0755 "$d" || echec "dossiers de $d"
done
echo "paquet : $(basename "$deb") vérifié, reproductible, en $((SECONDS - debut)) s"
