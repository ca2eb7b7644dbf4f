#!/usr/bin/env bash
# Le programme ne dépend que de la bibliothèque C : readelf ne doit lui
# trouver d'autre bibliothèque (NEEDED) que libc.so.6 et son propre chargeur,
# qui porte sur arm, arm64, riscv64 et mips la garde de la protection de pile
# (__stack_chk_guard). Un exécutable statique (musl) n'en a aucune.
#   dependances.sh PROGRAMME
set -eu
# shellcheck source=tests/outils.sh
. "${0%/*}/outils.sh"
exiger readelf:binutils
besoins=$(readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
chargeur=$(readelf -lW "$1" | sed -n 's/.*program interpreter: \(.*\)\]$/\1/p')
statut=0
for b in $besoins; do
	if [ "$b" != libc.so.6 ] && [ "$b" != "${chargeur##*/}" ]; then
		echo "dépendance en trop : $b"
		statut=1
	fi
done
if [ -z "$besoins" ] && [ -n "$chargeur" ]; then
	echo "chargeur $chargeur demandé sans bibliothèque"
	statut=1
fi
echo "bibliothèques : $(echo "${besoins:-aucune}" | tr '\n' ' ')"
exit $statut
