#!/usr/bin/env bash
# Construit le paquet Debian, vérifie ses champs et son contenu, l'extrait
# dans une racine jetable et y lance le programme installé sur les données
# livrées.   paquet.sh DOSSIER_DE_COMPILATION VERSION
# Sans les outils de dpkg ou sans man, le test est sauté (code 77).
set -euo pipefail
for outil in dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev man:man-db; do
	command -v "${outil%%:*}" >/dev/null || {
		echo "${outil%%:*} manque (paquet Debian ${outil#*:}) : test sauté"
		exit 77
	}
done
compil=$(cd "$1" && pwd)
version=$2
source=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$compil" && cpack -G DEB -B "$tmp/paquet" >/dev/null)
deb=$(ls "$tmp"/paquet/magasin_*.deb)

echec() { echo "paquet : $*" >&2; exit 1; }
champ() { dpkg-deb -f "$deb" "$1"; }
[ "$(champ Package)" = magasin ] || echec "nom $(champ Package)"
[ "$(champ Version)" = "$version" ] || echec "version $(champ Version), attendue $version"
[ "$(champ Architecture)" = "$(dpkg --print-architecture)" ] || echec "architecture $(champ Architecture)"
[ "$(champ Section)" = misc ] || echec "section $(champ Section)"
champ Maintainer | grep -q '<.*@.*>' || echec "responsable sans adresse"
champ Description | grep -q 'en français' || echec "description française absente"
champ Description | grep -q 'French-language' || echec "description anglaise absente"
champ Depends | grep -q libc6 || echec "dépendances : $(champ Depends)"

racine=$tmp/racine
dpkg -x "$deb" "$racine"
[ -x "$racine/usr/bin/magasin" ] || echec "exécutable absent"
page=$racine/usr/share/man/man1/magasin.1.gz
[ -f "$page" ] || echec "page de manuel absente"
avertissements=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$avertissements" ] || echec "man : $avertissements"

python3 "$source/tests/rejouer.py" "$racine/usr/bin/magasin" \
	"$source/tests/cas/session/donnees-livrees.cas"
echo "paquet : $(basename "$deb") vérifié"
