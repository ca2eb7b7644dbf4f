#!/bin/sh
# La commande qemu-user qui lance un programme de l'architecture Debian ARCH,
# avec les bibliothèques des paquets croisés :   emulateur.sh ARCH
# Avec --statique, sans chargeur ni bibliothèque C (un exécutable statique,
# qui ne doit rien demander) :   emulateur.sh ARCH --statique
set -eu
gnu=$(dpkg-architecture -a "$1" -qDEB_HOST_GNU_TYPE 2>/dev/null)
cpu=$(dpkg-architecture -a "$1" -qDEB_HOST_GNU_CPU 2>/dev/null)
# qemu nomme deux processeurs autrement que GNU.
case $cpu in
i?86) cpu=i386 ;;
powerpc64le) cpu=ppc64le ;;
esac
command -v "qemu-$cpu" >/dev/null ||
	{ echo "qemu-$cpu manque (paquet Debian qemu-user)" >&2; exit 1; }
if [ "${2:-}" = --statique ]; then
	echo "qemu-$cpu"
	exit 0
fi
# -L fait trouver au programme le chargeur du paquet croisé ; ce chargeur
# chercherait ensuite la bibliothèque C dans les dossiers multiarch de la
# machine (/lib/$gnu), où libc6:ARCH, si elle est installée, n'est pas celle
# des paquets croisés : LD_LIBRARY_PATH le garde sur la leur.
echo "qemu-$cpu -L /usr/$gnu -E LD_LIBRARY_PATH=/usr/$gnu/lib"
