#!/usr/bin/env bash
# L'installation sans paquet (cmake --install) sous un masque de création
# strict (umask 077) : dossiers en 0755, exécutable en 0755, autres fichiers
# en 0644, pour que tout utilisateur lise la page et les données d'exemple.
#    installation.sh DOSSIER_DE_CONSTRUCTION
set -uo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(umask 077 && DESTDIR=$tmp/racine cmake --install "$1" --prefix /usr/local) \
	>"$tmp/journal" 2>&1 || { cat "$tmp/journal"; exit 1; }
mauvais=$(find "$tmp/racine" -mindepth 1 \( -type d ! -perm 0755 \) -o \
	\( -type f -name magasin ! -perm 0755 \) -o \
	\( -type f ! -name magasin ! -perm 0644 \))
if [ -n "$mauvais" ]; then
	echo "droits inattendus :"
	while IFS= read -r chemin; do
		stat -c '%a %n' "$chemin"
	done <<<"$mauvais"
	exit 1
fi
echo "installé sous umask 077 : $(find "$tmp/racine" -type f | wc -l) fichiers, droits justes"
