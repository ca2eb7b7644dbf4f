#!/usr/bin/env bash
# La base d'un chroot propre de la version de Debian de cette machine, pour
# pbuilder (faite par debootstrap depuis le miroir des sources apt de la
# machine, suites de la version seules), dans BASE.tgz si elle n'y est pas ;
# gardée, elle resservira. Écrit le nom de la version et le miroir.
#    paquet/base.sh BASE.tgz
set -euo pipefail
base=$1
# shellcheck source=/dev/null
. /etc/os-release
version=${VERSION_CODENAME:?version de Debian inconnue}
miroir=$(apt-cache policy | awk -v s="$version/main" '$3 == s { print $2; exit }')
[ -n "$miroir" ] || { echo "aucun miroir $version/main dans les sources apt" >&2; exit 1; }
if [ ! -f "$base" ]; then
	mkdir -p "$(dirname "$base")"
	# pbuilder a son propre environnement : le TMPDIR de l'appelant, un
	# dossier de la machine, n'existe pas dans le chroot.
	env -u TMPDIR pbuilder create --basetgz "$base" --distribution "$version" \
		--mirror "$miroir" >"$base.log" 2>&1 || { tail -20 "$base.log" >&2; exit 1; }
fi
echo "$version $miroir"
