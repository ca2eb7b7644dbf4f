#!/usr/bin/env bash
# La page de manuel passe mandoc -Tlint et se compose sans le moindre
# avertissement, par groff seul (sans préprocesseur d'encodage) comme par
# man ; ses accents arrivent intacts et aucun mot n'est coupé en fin de ligne
# (les règles de césure seraient anglaises). Sans groff, man ou mandoc, le
# test est sauté (code 77).
set -euo pipefail
# shellcheck source=tests/joueurs/outils.sh
. "${0%/*}/../joueurs/outils.sh"
exiger groff:groff-base man:man-db mandoc:mandoc
echec() { echo "manuel : $*"; exit 1; }
head -1 "$1" | grep -qxF "'\\\" -*- coding: utf-8 -*-" ||
	echec "la première ligne ne déclare pas l'encodage utf-8"
avertissements=$(mktemp)
trap 'rm -f "$avertissements"' EXIT
# man écrit dans l'encodage de la locale : sous LANG=C (une construction de
# Debian), il rendrait les accents en ASCII. C.UTF-8 est toujours là.
export LC_ALL=C.UTF-8
lint=$(mandoc -Tlint -Wwarning "$1" 2>&1) || echec "mandoc -Tlint : $lint"
for composer in "groff -ww -man -Tutf8" "man --warnings -l"; do
	page=$(MANWIDTH=80 $composer "$1" 2>"$avertissements" | sed 's/.\x08//g')
	[ ! -s "$avertissements" ] || echec "$composer : $(cat "$avertissements")"
	grep -q "Le client donne le volume disponible de son véhicule" <<<"$page" ||
		echec "$composer : le texte accentué n'est pas rendu tel quel"
	coupes=$(grep -c '‐$' <<<"$page" || true)
	[ "$coupes" -eq 0 ] || echec "$composer : $coupes mots coupés en fin de ligne"
done
