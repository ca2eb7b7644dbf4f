#!/usr/bin/env bash
# L'archive Windows est reproductible : faite deux fois, dans deux arbres de
# construction à deux chemins différents, sous les masques 022 et 077, elle a
# les mêmes octets ; elle porte magasin.exe (sans débogage ni chemin de
# construction, avec sa fiche de version et ses protections : ASLR, DEP),
# les données d'exemple, LISEZMOI.txt et LICENSE.txt, les textes en fins de
# ligne Windows. Avec --verifier, seul ce contenu est vérifié, sur une
# archive déjà faite.
#    tests/controles/zip.sh x86_64|i686
#    tests/controles/zip.sh --verifier ARCHIVE
set -euo pipefail
if [ "$1" = --verifier ]; then
	un=$(realpath "$2")
	case $un in
	*-x64.zip) cpu=x86_64 ;;
	*) cpu=i686 ;;
	esac
else
	cpu=$1
fi
cd "$(dirname "$0")/../.."
# shellcheck source=tests/joueurs/outils.sh
. tests/joueurs/outils.sh
exiger unzip:unzip python3:python3
objdump=$cpu-w64-mingw32-objdump
exiger "$objdump:binutils-mingw-w64"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
faire() { # DOSSIER MASQUE : l'archive faite dans DOSSIER ; rend son chemin
	(
		umask "$2"
		cmake -S . -B "$1" --toolchain cmake/windows.cmake -DMAGASIN_WINDOWS="$cpu" \
			-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
		cmake --build "$1" --target archive >/dev/null
	)
	ls "$1"/magasin-*-windows-*.zip
}
if [ "$1" != --verifier ]; then
	un=$(faire "$tmp/un" 022)
	deux=$(faire "$tmp/deux/plus/loin" 077)
	if ! cmp "$un" "$deux"; then
		echo "l'archive change d'une construction à l'autre (chemin, masque)"
		exit 1
	fi
fi
attendu="LICENSE.txt LISEZMOI.txt donnee/articles.txt donnee/client.txt magasin.exe"
# Sans dossier de tête : l'Explorateur en fait un en extrayant.
contenu=$(unzip -Z1 "$un" | sort | tr '\n' ' ')
if [ "$contenu" != "$attendu " ]; then
	echo "contenu : $contenu ; attendu : $attendu"
	exit 1
fi
dossier=$tmp/deballe
unzip -q "$un" -d "$dossier"
if strings "$dossier/magasin.exe" | grep -qF -e "$tmp" -e "$PWD"; then
	echo "magasin.exe porte le chemin de sa construction"
	exit 1
fi
if "$objdump" -h "$dossier/magasin.exe" | grep -F -e .debug -e .stab; then
	echo "magasin.exe garde des sections de débogage"
	exit 1
fi
# Chargé à une adresse tirée au hasard, sans exécution de ses données ; en
# 64 bits, tirée sur tout l'espace.
voulus=(DYNAMIC_BASE NX_COMPAT)
[ "$cpu" = i686 ] || voulus+=(HIGH_ENTROPY_VA)
entete=$("$objdump" -p "$dossier/magasin.exe")
for drapeau in "${voulus[@]}"; do
	grep -qw "$drapeau" <<<"$entete" || { echo "magasin.exe sans $drapeau"; exit 1; }
done
# La marque d'UTF-8 : tout Bloc-notes lit alors les accents.
[ "$(head -c 3 "$dossier/LISEZMOI.txt")" = $'\xef\xbb\xbf' ] ||
	{ echo "LISEZMOI.txt sans marque d'UTF-8"; exit 1; }
for texte in LISEZMOI.txt LICENSE.txt; do
	if grep -qv $'\r$' "$dossier/$texte"; then
		echo "$texte : une ligne sans fin de ligne Windows"
		exit 1
	fi
done
version=$(sed -n '1s/^magasin (\([0-9.]*\)).*/\1/p' debian/changelog)
python3 - "$dossier/magasin.exe" "$version" <<'EOF'
# La fiche de version : la structure VS_FIXEDFILEINFO (signature FEEF04BD)
# et les textes que montre l'onglet Détails des Propriétés.
import struct
import sys

exe, version = sys.argv[1], sys.argv[2]
octets = open(exe, "rb").read()
debut = octets.find(struct.pack("<I", 0xFEEF04BD))
if debut < 0:
    sys.exit("magasin.exe sans fiche de version")
_, _, ms, ls, pms, pls = struct.unpack_from("<6I", octets, debut)
lue = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"
if lue != version or (pms, pls) != (ms, ls):
    sys.exit(f"fiche de version : {lue}, attendu {version} (debian/changelog)")


def texte_de(cle):
    """La valeur entière du texte CLE : une structure String (wLength,
    wValueLength en mots, wType, la clé en UTF-16 et son zéro, des octets
    jusqu'au multiple de 4, la valeur et son zéro)."""
    nom = (cle + "\0").encode("utf-16-le")
    i = octets.find(nom)
    if i < 6:
        return None
    debut = i - 6
    _, mots, _ = struct.unpack_from("<3H", octets, debut)
    j = i + len(nom)
    j += -(j - debut) % 4
    return octets[j:j + 2 * mots].decode("utf-16-le", "replace").rstrip("\0")


for cle, voulu, juste in (("ProductName", "magasin", str.__eq__),
                          ("FileVersion", version, str.__eq__),
                          ("ProductVersion", version, str.__eq__),
                          ("FileDescription", "magasin : ", str.startswith),
                          ("LegalCopyright", "Licence MIT.", str.endswith)):
    lu = texte_de(cle)
    if lu is None or not juste(lu, voulu):
        sys.exit(f"fiche de version : {cle} vaut « {lu} », attendu « {voulu} »")
EOF
[ "$1" = --verifier ] || printf 'reproductible, '
echo "$(basename "$un") : $(stat -c %s "$un") octets," \
	"magasin.exe de $(stat -c %s "$dossier/magasin.exe") octets, version $version"
