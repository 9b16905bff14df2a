// Generated notebooks for the benchmarks: 1,000 or 10,000 ideas of the shape users make
// (title, note, tags, a stage, answers, a number, a mark and a sketch record), written once
// per size into a temporary folder that is removed at exit.
#pragma once

#include <QString>

namespace bench {

// The root of the generated notebook of `adet` ideas.
const QString& ornek_defter(int adet);

}  // namespace bench
