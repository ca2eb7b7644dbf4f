#!/usr/bin/env bash
# tests/joueurs/jouer-tout.sh (derrière debian/tests/cas et les paquets croisés)
# essayé sur des arbres faits pour lui : un cas juste réussit ; un cas faux,
# un arbre vide, un dossier qui n'existe pas échouent.
#    jouer-tout.sh PROGRAMME [COMMANDE]
set -uo pipefail
ici=$(cd "${0%/*}" && pwd)
programme=$1
emulateur=${2:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
statut=0
essayer() { # ATTENDU MOTIF DESCRIPTION ARBRE : statut 0 ou non nul, et ce que
	# le journal doit dire
	"$ici/../jouer-tout.sh" -a "$4" "$programme" "$emulateur" >"$tmp/journal" 2>&1
	local r=$?
	if { [ "$1" = 0 ] && [ "$r" != 0 ]; } || { [ "$1" != 0 ] && [ "$r" = 0 ]; } ||
		! grep -q "$2" "$tmp/journal"; then
		echo "$3 : statut $r, attendu $([ "$1" = 0 ] && echo 0 || echo 'non nul')" \
			"avec « $2 »"
		cat "$tmp/journal"
		statut=1
	fi
}
mkdir -p "$tmp/bon/cas" "$tmp/bon/pas-a-pas" "$tmp/vide/cas" "$tmp/vide/pas-a-pas"
cp "$ici/../../cas/demarrage/choix-1.cas" "$tmp/bon/cas/"
cp -r "$tmp/bon" "$tmp/faux"
# Le même cas, dont la sortie attendue a une ligne de trop.
sed 's/^--- sortie$/--- sortie\nligne que le programme n'\''écrit pas/' \
	"$ici/../../cas/demarrage/choix-1.cas" >"$tmp/faux/cas/faux.cas"
grep -q "ligne que le programme" "$tmp/faux/cas/faux.cas" ||
	{ echo "le cas faux n'a pas été fait"; exit 1; }
essayer 0 "1 cas et séances réussis sur 1" "un cas juste" "$tmp/bon"
essayer 1 "ÉCHEC : .*faux.cas" "un cas faux parmi des justes" "$tmp/faux"
essayer 1 "aucun cas réussi sur 0" "un arbre sans aucun cas" "$tmp/vide"
essayer 1 "pas de dossier $tmp/absent/cas" "un dossier qui n'existe pas" "$tmp/absent"
exit $statut
