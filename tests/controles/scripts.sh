#!/usr/bin/env bash
# Les scripts du shell d'un arbre (ceux de .ci, tests, paquet et debian/tests
# qui commencent par #!/usr/bin/env bash ou #!/bin/sh, et tests/joueurs/outils.sh,
# qu'ils lisent), contrôlés par shellcheck : toute remarque est un échec.
#    tests/controles/scripts.sh [ARBRE]     (le dépôt par défaut)
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"
mapfile -t scripts < <(grep -rlE '^#!(/usr/bin/env bash|/bin/sh)' \
	.ci tests paquet debian/tests 2>/dev/null | sort)
[ "${#scripts[@]}" -gt 0 ] || { echo "aucun script à contrôler"; exit 1; }
[ ! -f tests/joueurs/outils.sh ] || scripts+=(tests/joueurs/outils.sh)
shellcheck -x "${scripts[@]}"
echo "scripts du shell : ${#scripts[@]} contrôlés par shellcheck"
