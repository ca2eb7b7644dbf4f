#!/bin/sh
# Lance un programme Windows sous Wine, dans le préfixe PREFIXE (créé au
# premier lancement), sans les messages de débogage de Wine ; avec --cmd,
# depuis l'invite de commande de Wine (cmd /c), comme tapé dans une console :
#    wine.sh PREFIXE [--cmd] PROGRAMME [ARGUMENTS...]
# Pour toute une suite, un seul serveur : « wine.sh PREFIXE --serveur » le
# démarre, persistant ; « wine.sh PREFIXE --arret » l'arrête.
#
# Sous charge, Wine lui-même répond parfois qu'il ne peut pas démarrer le
# programme (la règle, et le nombre de relances au plus, sont ceux de
# refus_wine.py). Sortie hors d'un terminal, cette réponse-là, et elle seule,
# est relancée ; le nombre de relances est ajouté au fichier
# MAGASIN_WINE_JOURNAL s'il est nommé, écrit sur les erreurs sinon.
# Sur un terminal (la console de Wine), c'est au joueur de la reconnaître.
set -eu
WINEPREFIX=$(realpath -m "$1")
shift
export WINEPREFIX WINEDEBUG=-all
# Ni Mono ni Gecko à installer : le préfixe n'en demande pas.
export WINEDLLOVERRIDES="mscoree,mshtml="
ici=$(dirname "$0")
RELANCES=$(python3 "$ici/refus_wine.py" --relances)
command -v wine >/dev/null || { echo "wine manque (paquets Debian wine, wine64, wine32)" >&2; exit 1; }
# Le préfixe se crée une fois, même si plusieurs tests démarrent ensemble.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
	mkdir -p "$WINEPREFIX"
	# shellcheck disable=SC2016 # développé par le shell fils, qui a WINEPREFIX
	flock "$WINEPREFIX" sh -c '[ -f "$WINEPREFIX/system.reg" ] ||
		{ wineboot -i >/dev/null 2>&1; wineserver -w; }'
fi


lancer() {
	[ ! -t 1 ] || exec wine "$@"
	tmp=$(mktemp -d)
	trap 'rm -rf "$tmp"' EXIT
	relances=0
	while :; do
		statut=0
		wine "$@" >"$tmp/sortie" 2>"$tmp/erreurs" || statut=$?
		if [ "$relances" -ge "$RELANCES" ] ||
			! python3 "$ici/refus_wine.py" "$statut" "$tmp/sortie" "$tmp/erreurs"; then
			break
		fi
		relances=$((relances + 1))
	done
	cat "$tmp/sortie"
	cat "$tmp/erreurs" >&2
	if [ "$relances" -gt 0 ]; then
		note="Wine n'a pas démarré $(basename "$1") : relancé $relances fois"
		if [ -n "${MAGASIN_WINE_JOURNAL:-}" ]; then
			echo "$note" >>"$MAGASIN_WINE_JOURNAL"
		else
			echo "wine.sh : $note" >&2
		fi
	fi
	exit "$statut"
}

case ${1:-} in
--serveur)
	# Les services de Wine, lancés avec le premier programme, garderaient
	# ses descripteurs : ils démarrent ici, sur /dev/null, pour qu'aucun
	# test ne les attende.
	# Un serveur déjà là (une suite lancée à la main) sert aussi.
	wineserver -p </dev/null >/dev/null 2>&1 || :
	exec wine wineboot </dev/null >/dev/null 2>&1 ;;
--arret)
	# Un serveur qui s'est déjà arrêté (Wine en relance un au besoin) ne
	# laisse rien à arrêter.
	wineserver -k 2>/dev/null || echo "aucun serveur Wine à arrêter dans $WINEPREFIX"
	exit 0 ;;
--cmd)
	shift
	programme=$(winepath -w "$1")
	shift
	lancer cmd /c "$programme" "$@" ;;
esac
lancer "$@"
