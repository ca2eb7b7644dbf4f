#!/usr/bin/env bash
# Le décompte des écritures d'un cas (en-tête « ecritures: N ») essayé sur un
# faux programme qui écrit deux fois : attendre 2 réussit ; attendre 1 ou 3
# échoue, et n'est pas sauté. Sans strace qui peut suivre un programme, le
# test est sauté (ou échoue dans la construction d'un paquet).
set -uo pipefail
ici=$(cd "${0%/*}" && pwd)
# shellcheck source=tests/joueurs/outils.sh
. "$ici/../outils.sh"
exiger strace:strace
# strace marche-t-il ici ? Dit indépendamment du joueur, pour qu'un joueur
# qui se croirait sans strace ne puisse pas se dire sauté.
strace_marche=0
strace -qq -o /dev/null true 2>/dev/null && strace_marche=1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
statut=0
for n in 2 1 3; do
	printf 'ecritures: %s\n--- sortie sans-fin\nab\n' "$n" >"$tmp/$n.cas"
	python3 "$ici/../rejouer.py" "$ici/deux-ecritures.sh" "$tmp/$n.cas" \
		>"$tmp/journal" 2>&1
	r=$?
	if [ "$r" = 77 ] && [ "$strace_marche" = 0 ]; then
		cat "$tmp/journal"
		exit 77
	fi
	attendu=1
	[ "$n" = 2 ] && attendu=0
	if [ "$r" != "$attendu" ]; then
		echo "deux écritures, $n attendue(s) : statut $r, attendu $attendu"
		cat "$tmp/journal"
		statut=1
	fi
done
exit $statut
