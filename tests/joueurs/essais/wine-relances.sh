#!/usr/bin/env bash
# tests/lanceurs/wine.sh essayé devant un faux wine (tests/lanceurs/wine-capricieux) : un
# démarrage refusé comme Wine le refuse sous charge est relancé, et dit ; un
# refus à chaque démarrage échoue après les relances ; un programme qui ne
# démarre vraiment pas (un .exe abîmé) échoue du premier coup, sans relance.
#    wine-relances.sh PREFIXE MAGASIN.EXE
set -uo pipefail
ici=$(cd "${0%/*}" && pwd)
prefixe=$1
programme=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export PATH="$ici/../../lanceurs/wine-capricieux:$PATH" MAGASIN_WINE_CAPRICE=$tmp/compte
unset MAGASIN_WINE_JOURNAL
echo garbage >"$tmp/abime.exe"
statut=0
# PERIODE DEJA PROGRAMME : le programme lancé (le choix 3 tapé) devant un
# faux wine qui refuse chaque PERIODE-ième démarrage et en a déjà compté DEJA.
lancer() {
	echo "$2" >"$tmp/compte"
	printf '3\n' | MAGASIN_WINE_PERIODE=$1 "$ici/../../lanceurs/wine.sh" "$prefixe" "$3" \
		>"$tmp/sortie" 2>"$tmp/erreurs"
	r=$?
}
# QUOI STATUT DEMARRAGES MOTIF_SORTIE [MOTIF_ERREURS] : ce qui est
# attendu ; sans motif, les erreurs sont vides.
attendre() {
	local n erreurs_vues=1
	n=$(cat "$tmp/compte")
	if [ $# -gt 4 ]; then
		grep -q "$5" "$tmp/erreurs" || erreurs_vues=0
	else
		[ ! -s "$tmp/erreurs" ] || erreurs_vues=0
	fi
	if [ "$r" -ne "$2" ] || [ "$n" -ne "$3" ] || ! grep -q "$4" "$tmp/sortie" ||
		[ "$erreurs_vues" = 0 ]; then
		echo "$1 : statut $r (attendu $2), $n démarrages comptés (attendu $3)"
		echo "--- sortie :"
		cat "$tmp/sortie"
		echo "--- erreurs :"
		cat "$tmp/erreurs"
		statut=1
	fi
}
lancer 7 6 "$programme"
attendre "refusé une fois" 0 8 "Choix de l'interface" "relancé 1 fois"
lancer 1 0 "$programme"
attendre "refusé à chaque fois" 1 6 "Internal error" "relancé 5 fois"
lancer 1000 0 "$tmp/abime.exe"
attendre "exécutable abîmé, jamais relancé" 1 1 "File not found"
exit $statut
