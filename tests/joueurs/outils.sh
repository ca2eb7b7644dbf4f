# shellcheck shell=bash
# Lu par les tests en shell : exiger OUTIL:PAQUET... sort avec le code 77
# (test sauté) et le paquet Debian à installer dès qu'un outil manque ; dans
# la construction d'un paquet (MAGASIN_SANS_SAUT=1), c'est un échec.
exiger() {
	local outil
	for outil in "$@"; do
		command -v "${outil%%:*}" >/dev/null || {
			echo "${outil%%:*} manque (paquet Debian ${outil#*:})"
			if [ "${MAGASIN_SANS_SAUT:-}" = 1 ]; then
				echo "ne peut pas être joué ici, échec (MAGASIN_SANS_SAUT=1)"
				exit 1
			fi
			echo "test sauté"
			exit 77
		}
	done
}
