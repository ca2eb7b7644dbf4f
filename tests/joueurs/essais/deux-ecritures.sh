#!/bin/sh
# Un faux programme pour essayer le décompte des écritures : « ab » en deux
# write(2) sur la sortie, quoi qu'on lui donne.
printf a
printf b
