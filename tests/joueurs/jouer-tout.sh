#!/bin/sh
# Chaque cas de bout en bout et chaque séance pas à pas, joués sur PROGRAMME
# (sous COMMANDE, un émulateur, s'il est donné). Un cas sauté (code 77, une
# locale absente) le dit ; sans aucun cas réussi, c'est un échec. Avec
# -a ARBRE, les cas sont ceux de ARBRE/cas et ARBRE/pas-a-pas (les essais du
# script lui-même) ; un arbre sans ces dossiers est une erreur. Avec -n, le
# signe d'un NaN de calcul n'est pas comparé (armel : rejouer.py
# --nan-sans-signe).
#    jouer-tout.sh [-a ARBRE] [-n] PROGRAMME [COMMANDE]
set -u
joueurs=$(cd "$(dirname "$0")" && pwd)
arbre=${joueurs%/*}
options_cas=
while getopts a:n option; do
	case $option in
	a) arbre=$OPTARG ;;
	n) options_cas=--nan-sans-signe ;;
	*) exit 2 ;;
	esac
done
shift $((OPTIND - 1))
programme=$1
emulateur=${2:-}
for dossier in "$arbre/cas" "$arbre/pas-a-pas"; do
	[ -d "$dossier" ] || { echo "pas de dossier $dossier"; exit 1; }
done
journal=$(mktemp)
liste=$(mktemp)
trap 'rm -f "$journal" "$liste"' EXIT
joues=0 reussis=0 echecs=0
jouer() { # JOUEUR FICHIER [OPTION]
	python3 "$joueurs/$1" --emulateur="$emulateur" ${3:+"$3"} "$programme" "$2" </dev/null \
		>"$journal" 2>&1
	statut=$?
	joues=$((joues + 1))
	case $statut in
	0) reussis=$((reussis + 1)) ;;
	77) echo "sauté : $2 : $(tail -1 "$journal")" ;;
	*) echo "ÉCHEC : $2"; cat "$journal"; echecs=$((echecs + 1)) ;;
	esac
}
# Une liste dans un fichier, un nom par ligne : un nom peut avoir des blancs.
find "$arbre/cas" -name '*.cas' | sort >"$liste"
while IFS= read -r cas; do
	jouer rejouer.py "$cas" "$options_cas"
done <"$liste"
find "$arbre/pas-a-pas" -name '*.seance' | sort >"$liste"
while IFS= read -r seance; do
	jouer pas_a_pas.py "$seance"
done <"$liste"
[ "$echecs" -eq 0 ] || { echo "$echecs échec(s) sur $joues"; exit 1; }
# Rien de joué, ou tout sauté : rien n'a été vérifié.
[ "$reussis" -gt 0 ] || { echo "aucun cas réussi sur $joues joués"; exit 1; }
echo "$reussis cas et séances réussis sur $joues joués sur $programme"
