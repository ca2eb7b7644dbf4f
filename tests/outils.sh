# shellcheck shell=bash
# Lu par les tests en shell : exiger OUTIL:PAQUET... sort avec le code 77
# (test sauté) et le paquet Debian à installer dès qu'un outil manque.
exiger() {
	local outil
	for outil in "$@"; do
		command -v "${outil%%:*}" >/dev/null || {
			echo "${outil%%:*} manque (paquet Debian ${outil#*:}) : test sauté"
			exit 77
		}
	done
}
