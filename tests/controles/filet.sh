#!/usr/bin/env bash
# Le filet de tests essayé sur des fautes plantées : chaque vérification qui
# en juge une autre chose que le programme lui-même (écritures comparées,
# joueurs, test du paquet installé, comparaison de la lecture, dépendances,
# installation, suite croisée, archive de Windows, contrôle des scripts)
# doit voir la faute plantée pour elle, et le dire. Une copie de l'arbre reçoit les fautes :
# le programme y vide sa sortie avant chaque lecture, sa lecture y oublie le
# chiffre hexadécimal f, son installation y laisse les dossiers au masque, son
# archive de Windows y prend les droits de l'exécutable construit, et la
# suite croisée n'y trouve pas de compilateur pour arm64.
# Hors de CTest (il construit l'arbre planté) ; .ci/run le lance.
#    tests/controles/filet.sh PROGRAMME     (le programme juste, compilé du dépôt)
# Les textes plantés et ce que reçoivent sh -c et printf se lisent tels
# quels : leurs $ ne sont pas de ce script.
# shellcheck disable=SC2016
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
juste=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echec() { echo "filet : $*" >&2; exit 1; }

# doit_echouer NOM MOTIF COMMANDE... : la commande échoue, et ce qu'elle
# écrit dit MOTIF (une expression rationnelle étendue).
doit_echouer() {
	local nom=$1 motif=$2
	shift 2
	if "$@" >"$tmp/journal" 2>&1; then
		tail -20 "$tmp/journal"
		echec "$nom ne voit pas la faute plantée pour lui"
	fi
	grep -qE -- "$motif" "$tmp/journal" ||
		{ tail -20 "$tmp/journal"; echec "$nom échoue sans dire « $motif »"; }
	echo "filet : $nom voit la faute plantée pour lui"
}

# planter FICHIER ANCIEN NOUVEAU : le texte ANCIEN, qui doit être une seule
# fois dans le FICHIER de la copie, y devient NOUVEAU.
arbre=$tmp/arbre
planter() {
	python3 - "$arbre/$1" "$2" "$3" <<'FIN'
import sys
chemin, ancien, nouveau = sys.argv[1:]
with open(chemin) as f:
    texte = f.read()
if texte.count(ancien) != 1:
    sys.exit(f"{chemin} : « {ancien} » trouvé {texte.count(ancien)} fois")
with open(chemin, "w") as f:
    f.write(texte.replace(ancien, nouveau))
FIN
}

mkdir "$arbre"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$arbre" -xf -
for type in std::int32_t float; do
	planter src/donnees/saisie.cpp "static int lire($type *valeur)
{" "static int lire($type *valeur)
{
	viderSortie();"
done
planter src/systeme/lecture.cpp "minuscule(c) <= 'f')" "minuscule(c) <= 'e')"
planter CMakeLists.txt 'COMMAND chmod go+rx ${dossiers}' 'COMMAND true ${dossiers}'
planter cmake/cible.cmake 'CMAKE_CXX_COMPILER ${GNU_TYPE}-g++)' \
	'CMAKE_CXX_COMPILER ${GNU_TYPE}-g++-absent)'
planter paquet/archive.py '("magasin.exe", lire(exe), 0o755)' \
	'("magasin.exe", lire(exe), os.stat(exe).st_mode & 0o777)'
cmake -S "$arbre" -B "$arbre/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$arbre/build" --target magasin >/dev/null
plante=$arbre/build/magasin
cmake --build "$arbre/build" --target comparer_lecture >/dev/null 2>&1 ||
	echec "la comparaison de la lecture à fscanf n'est pas construite"

cd "$source"
# Un programme qui ne demande que libgcc_s en plus de la bibliothèque C.
printf 'int main() { return 0; }\n' >"$tmp/vide.cpp"
g++ -o "$tmp/avec-libgcc" "$tmp/vide.cpp" -Wl,--as-needed \
	-Wl,--push-state,--no-as-needed -lgcc_s -Wl,--pop-state
doit_echouer tests/livraison/dependances.sh 'dépendance en trop : libgcc_s' \
	tests/livraison/dependances.sh "$tmp/avec-libgcc"
doit_echouer tests/livraison/installation.sh 'droits inattendus' \
	sh -c 'umask 022 && exec "$0" "$1"' tests/livraison/installation.sh "$arbre/build"
mkdir -p "$tmp/scripts/tests"
printf '#!/bin/sh\nrm $1\n' >"$tmp/scripts/tests/faute.sh"
doit_echouer tests/controles/scripts.sh 'SC2086' tests/controles/scripts.sh "$tmp/scripts"
# La copie du script est celle du dépôt ; l'arbre planté n'a pas de
# compilateur pour arm64.
doit_echouer tests/controles/croise.sh 'échec sur : arm64' "$arbre/tests/controles/croise.sh" arm64
doit_echouer 'la comparaison de la lecture à fscanf' \
	'lecture-comparee-a-fscanf .*Failed' \
	ctest --test-dir "$arbre/build" -R '^lecture-comparee-a-fscanf$' --no-tests=error
doit_echouer 'tests/controles/ecritures.py (tailles des écritures)' 'écritures .* puis' \
	python3 tests/controles/ecritures.py --reference "$juste" "$plante" \
	--aleatoires 2 --cas '^cas/(demarrage|session)/'
doit_echouer 'tests/controles/ecritures.py --commit' 'écritures .* puis' \
	python3 tests/controles/ecritures.py --commit 9a3eb04 "$plante" \
	--aleatoires 0 --cas '^cas/demarrage/'
# L'archive de Windows y prend les droits de l'exécutable construit, donc le
# masque : le script de l'arbre planté doit voir ses deux archives différer.
doit_echouer tests/controles/zip.sh "l'archive change" "$arbre/tests/controles/zip.sh" x86_64
doit_echouer tests/joueurs/jouer-tout.sh 'échec\(s\) sur' tests/joueurs/jouer-tout.sh "$plante"
doit_echouer debian/tests/cas 'échec\(s\) sur' \
	env MAGASIN_PROGRAMME="$plante" debian/tests/cas
echo "filet : chaque vérification voit la faute plantée pour elle"
