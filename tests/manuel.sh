#!/usr/bin/env bash
# La page de manuel se compose sans le moindre avertissement.
# Sans groff ou sans man, le test est sauté (code 77).
set -euo pipefail
. "${0%/*}/outils.sh"
exiger groff:groff-base man:man-db
sortie=$(groff -ww -z -man -K utf8 "$1" 2>&1)
[ -z "$sortie" ] || { echo "$sortie"; exit 1; }
sortie=$(MANWIDTH=80 man --warnings -l "$1" 2>&1 >/dev/null)
[ -z "$sortie" ] || { echo "$sortie"; exit 1; }
