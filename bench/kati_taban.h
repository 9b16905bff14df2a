// The floors every notebook figure is compared with, shared by the benchmarks so that a
// ratio is always taken within one run:
//   kati_taban   the physical floor: the root folder opened once, each idea file opened
//                relative to it and read with one read into a reused buffer, then parsed
//                with simdjson (nothing kept);
//   okuma_tabani the same without the parse: what the disk and the system calls cost.
// Arguments: the notebook's size (ornek_defter.h) and the number of threads (0: one per core).
// Where simdjson or openat is missing, KR_KATI_TABAN is not defined and neither exists.
#pragma once

#include <benchmark/benchmark.h>

#if KR_SIMDJSON && !defined(_WIN32)
#define KR_KATI_TABAN 1
#endif

namespace bench {

// The counter "fikir": the time per idea of the notebook of durum.range(0) ideas.
void fikir_basina(benchmark::State& durum);

#ifdef KR_KATI_TABAN
void kati_taban(benchmark::State& durum);
void okuma_tabani(benchmark::State& durum);
#endif

}  // namespace bench
