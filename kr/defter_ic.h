// The scan's knobs and its plainest form, for the tests and the benchmarks only: the program
// keeps the defaults.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

#include "kr/defter.h"

namespace kr::defter {

// The number of threads a scan reads and parses idea files on; 0 (the default) takes one per
// core, up to EN_COK_ISCI. For the benchmarks and the tests: the program keeps the default.
inline constexpr unsigned EN_COK_ISCI = 8;
void tarama_iscileri(unsigned sayi);
// Whether the scan parses with simdjson first (the default, where the build has it) or
// with the reference reader alone; for the benchmark that weighs the two on one build.
void tarama_hizli_okuyucu(bool acik);

// How long the parts of a scan took, in nanoseconds: the listing of the root, the threads'
// reading and parsing, the gather of their results with the sort, and the results moved out in
// order. While set, each scan adds its own (for the benchmarks: the program sets none).
struct TaramaSureleri {
    std::int64_t listeleme = 0, okuma = 0, toplama = 0, dizme = 0;
    int tarama = 0;  // the scans counted
};
void tarama_sureleri(TaramaSureleri* sureler);

// The scan at its plainest: one thread, the reference reader (json::coz), a tree for every
// idea, the sort comparing texts by code point; what Defter::fikirler gives and is proven
// against (the tests, the benchmark).
QList<Fikir> _referans_fikirler(const QString& kok, QList<QPair<QString, QString>>& bozuklar);

}  // namespace kr::defter
