// Generated notebooks for the benchmarks, shaped like the ones users make: Turkish titles,
// notes of a few hundred characters, tags, a stage, answers, numbers with units, checklist
// marks and sketch records (about 1.8 KB an idea). The same ideas every run; each size is
// written once into a temporary folder that is removed at exit (or, with KR_ORNEK_DEFTER set
// to a folder, kept there for later runs).
#pragma once

#include <QString>

#include <cstdint>

namespace bench {

// The root of the generated notebook of `adet` ideas.
const QString& ornek_defter(int adet);
// The bytes of all its idea files together.
std::uint64_t ornek_defter_baytlari(int adet);

}  // namespace bench
