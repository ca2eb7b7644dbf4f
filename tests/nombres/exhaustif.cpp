// Preuve de formaterReel et formaterEntier : comparés à snprintf de la
// bibliothèque C sur les 2^32 motifs de bits d'un float ("%.2f") et sur
// les 2^32 entiers 32 bits ("%d"), sur tous les cœurs. À relancer après
// tout changement de src/systeme/nombres.cpp :   build/defaut/tests/exhaustif
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <sched.h>

#include "donnees/tables.h"
#include "systeme/nombres.h"

namespace {

// Compare une tranche de valeurs ; rend le nombre de différences et montre
// les premières.
std::uint64_t comparerTranche(bool reels, std::uint64_t debut,
                              std::uint64_t fin, std::atomic<int> *montrees)
{
	std::uint64_t differences = 0;
	char attendu[64];
	char obtenu[NOMBRE_MAX + 1];
	for (std::uint64_t i = debut; i < fin; i++) {
		auto bits = static_cast<std::uint32_t>(i);
		std::size_t n = 0;
		if (reels) {
			float v = std::bit_cast<float>(bits);
			// Élargi en gardant le signe, NaN compris (voir
			// test_nombres.cpp).
			double d = std::copysign(static_cast<double>(v),
			                         std::signbit(v) ? -1.0 : 1.0);
			(void)std::snprintf(attendu, sizeof attendu, "%.2f", d);
			n = formaterReel(obtenu, v);
		} else {
			auto v = static_cast<std::int32_t>(bits);
			(void)std::snprintf(attendu, sizeof attendu, "%d", v);
			n = formaterEntier(obtenu, v);
		}
		obtenu[n] = '\0';
		if (std::strcmp(attendu, obtenu) == 0)
			continue;
		differences++;
		if (montrees->fetch_add(1) < 10)
			(void)std::printf(
				"0x%08x : printf « %s », programme « %s »\n",
				bits, attendu, obtenu);
	}
	return differences;
}

// Les cœurs que le programme a le droit d'utiliser (taskset les restreint),
// pas ceux de la machine.
unsigned coeursPermis()
{
	cpu_set_t ensemble;
	if (sched_getaffinity(0, sizeof ensemble, &ensemble) != 0)
		return 1;
	return static_cast<unsigned>(CPU_COUNT(&ensemble));
}

std::uint64_t comparerTout(bool reels, unsigned coeurs)
{
	const std::uint64_t total = std::uint64_t{1} << 32;
	// Des tranches petites devant le total : les cœurs finissent ensemble,
	// les grands exposants étant plus longs à écrire.
	const std::uint64_t tranche = std::uint64_t{1} << 22;
	std::atomic<std::uint64_t> suivante{0}, differences{0};
	std::atomic<int> montrees{0};
	std::vector<std::thread> fils;
	for (unsigned c = 0; c < coeurs; c++)
		fils.emplace_back([&] {
			for (;;) {
				std::uint64_t debut =
					suivante.fetch_add(tranche);
				if (debut >= total)
					return;
				differences += comparerTranche(reels, debut,
				                               debut + tranche,
				                               &montrees);
			}
		});
	for (std::thread &f : fils)
		f.join();
	return differences;
}

} // namespace

int main()
{
	bool juste = true;
	const unsigned coeurs = coeursPermis();
	for (bool reels : {true, false}) {
		auto debut = std::chrono::steady_clock::now();
		std::uint64_t d = comparerTout(reels, coeurs);
		std::chrono::duration<double> duree =
			std::chrono::steady_clock::now() - debut;
		(void)std::printf(
			"%s : 4294967296 valeurs, %llu différence(s), "
			"%.0f s sur %u cœurs\n",
			reels ? "%.2f" : "%d",
			static_cast<unsigned long long>(d), duree.count(),
			coeurs);
		juste = juste && d == 0;
	}
	return juste ? 0 : 1;
}
