# shellcheck shell=bash
# Lu par les tests en shell : exiger OUTIL:PAQUET... sort avec le code 77
# (test sauté) et le paquet Debian à installer dès qu'un outil manque ; dans
# la construction d'un paquet (MAGASIN_SANS_SAUT=1), c'est un échec.
# lintian_muet PAQUET... : lintian n'en dit rien.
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

# lintian pédant, informations comprises, ne dit rien de ces .deb ou
# .changes. Ce qu'il écrit sur ses erreurs est écarté : sous root, il y
# déconseille root.
lintian_muet() {
	local rapport
	if ! rapport=$(lintian -I --pedantic "$@" 2>/dev/null) || [ -n "$rapport" ]; then
		echo "lintian : ${rapport:-a échoué sans rien dire}"
		return 1
	fi
}
