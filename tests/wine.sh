#!/bin/sh
# Lance un programme Windows sous Wine, dans le préfixe PREFIXE (créé au
# premier lancement), sans les messages de débogage de Wine ; avec --cmd,
# depuis l'invite de commande de Wine (cmd /c), comme tapé dans une console :
#    wine.sh PREFIXE [--cmd] PROGRAMME [ARGUMENTS...]
# Pour toute une suite, un seul serveur : « wine.sh PREFIXE --serveur » le
# démarre, persistant ; « wine.sh PREFIXE --arret » l'arrête.
set -eu
WINEPREFIX=$(realpath -m "$1")
shift
export WINEPREFIX WINEDEBUG=-all
# Ni Mono ni Gecko à installer : le préfixe n'en demande pas.
export WINEDLLOVERRIDES="mscoree,mshtml="
command -v wine >/dev/null || { echo "wine manque (paquets Debian wine, wine64, wine32)" >&2; exit 1; }
# Le préfixe se crée une fois, même si plusieurs tests démarrent ensemble.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
	mkdir -p "$WINEPREFIX"
	# shellcheck disable=SC2016 # développé par le shell fils, qui a WINEPREFIX
	flock "$WINEPREFIX" sh -c '[ -f "$WINEPREFIX/system.reg" ] ||
		{ wineboot -i >/dev/null 2>&1; wineserver -w; }'
fi
case ${1:-} in
--serveur)
	# Les services de Wine, lancés avec le premier programme, garderaient
	# ses descripteurs : ils démarrent ici, sur /dev/null, pour qu'aucun
	# test ne les attende.
	# Un serveur déjà là (une suite lancée à la main) sert aussi.
	wineserver -p </dev/null >/dev/null 2>&1 || :
	exec wine wineboot </dev/null >/dev/null 2>&1 ;;
--arret) exec wineserver -k ;;
--cmd)
	shift
	programme=$(winepath -w "$1")
	shift
	exec wine cmd /c "$programme" "$@" ;;
esac
exec wine "$@"
