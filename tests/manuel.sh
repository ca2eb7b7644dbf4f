#!/usr/bin/env bash
# La page de manuel se compose sans le moindre avertissement.
# Sans groff ou sans man, le test est sauté (code 77).
set -euo pipefail
for outil in groff:groff-base man:man-db; do
	command -v "${outil%%:*}" >/dev/null || {
		echo "${outil%%:*} manque (paquet Debian ${outil#*:}) : test sauté"
		exit 77
	}
done
sortie=$(groff -ww -z -man -K utf8 "$1" 2>&1)
[ -z "$sortie" ] || { echo "$sortie"; exit 1; }
sortie=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
[ -z "$sortie" ] || { echo "$sortie"; exit 1; }
