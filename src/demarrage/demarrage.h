// Démarrage : choix de l'interface, lu une seule fois.
#pragma once

#include <cstdint>

std::int32_t choixInterface();
