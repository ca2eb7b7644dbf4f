#!/usr/bin/env bash
# Le programme ne dépend que de la bibliothèque C : readelf ne doit lui
# trouver d'autre bibliothèque (NEEDED) que libc.so.6 et son propre chargeur,
# qui porte sur arm, arm64, riscv64 et mips la garde de la protection de pile
# (__stack_chk_guard). Un exécutable statique (musl) n'en a aucune.
# Un exécutable Windows ne demande que des DLL de tout Windows (KERNEL32,
# ADVAPI32 et le moteur d'exécution C, msvcrt), qu'objdump -p nomme.
#   dependances.sh PROGRAMME
set -eu
# shellcheck source=tests/joueurs/outils.sh
. "${0%/*}/../joueurs/outils.sh"
if [ "$(head -c 2 "$1")" = MZ ]; then
	exiger objdump:binutils
	dll=$(objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p')
	[ -n "$dll" ] || { echo "aucune DLL lue dans $1"; exit 1; }
	statut=0
	for d in $dll; do
		case $(echo "$d" | tr '[:upper:]' '[:lower:]') in
		kernel32.dll | advapi32.dll | msvcrt.dll) ;;
		*) echo "DLL en trop : $d"; statut=1 ;;
		esac
	done
	echo "DLL : $(echo "$dll" | tr '\n' ' ')"
	exit $statut
fi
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
