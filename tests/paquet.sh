#!/usr/bin/env bash
# Construit le paquet Debian deux fois (à une seconde d'écart : les deux
# doivent être identiques), vérifie ses champs et son contenu, l'extrait dans
# une racine jetable, y lance le programme installé sur les données
# d'exemple et passe lintian.   paquet.sh DOSSIER_DE_COMPILATION VERSION
# Sans les outils de dpkg, sans man ou sans lintian, le test est sauté (77).
set -euo pipefail
. "${0%/*}/outils.sh"
exiger dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev man:man-db lintian:lintian
compil=$(cd "$1" && pwd)
version=$2
source=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echec() { echo "paquet : $*" >&2; exit 1; }

(cd "$compil" && cpack -G DEB -B "$tmp/paquet" >/dev/null)
sleep 1
(cd "$compil" && cpack -G DEB -B "$tmp/encore" >/dev/null)
deb=$(ls "$tmp"/paquet/magasin_*.deb)
cmp "$deb" "$tmp"/encore/magasin_*.deb ||
	echec "deux constructions du même commit diffèrent"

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
doc=$racine/usr/share/doc/magasin
for f in usr/bin/magasin usr/share/man/man1/magasin.1.gz \
	usr/share/doc/magasin/copyright usr/share/doc/magasin/changelog.gz \
	usr/share/lintian/overrides/magasin; do
	[ -f "$racine/$f" ] || echec "$f absent"
done
zcat "$doc/changelog.gz" | head -1 | grep -q "^magasin ($version) " ||
	echec "le journal ne commence pas par la version $version"
avertissements=$(MANWIDTH=80 man --warnings -l "$racine/usr/share/man/man1/magasin.1.gz" 2>&1 >/dev/null)
[ -z "$avertissements" ] || echec "man : $avertissements"

# Les exemples sont les données livrées, sur lesquelles tourne une session.
diff -r "$doc/examples/donnee" "$source/donnee" || echec "exemples différents de donnee/"
python3 "$source/tests/rejouer.py" "$racine/usr/bin/magasin" \
	"$source/tests/cas/session/donnees-livrees.cas"

# Ni erreur, ni avertissement, ni étiquette de durcissement.
rapport=$(lintian -I --pedantic "$deb" 2>/dev/null) || [ $? -eq 1 ]
if grep -E '^[EW]: |hardening' <<<"$rapport"; then
	echec "lintian : $rapport"
fi
echo "paquet : $(basename "$deb") vérifié${rapport:+, lintian : $rapport}"
