// The three-way merge of an idea record that every save of the notebook makes over what the
// idea's file holds now.
#pragma once

#include "kr/json.h"

namespace kr::defter {

// An idea record merged from three: `dosyadaki`, what its file holds now, with what this
// program changed from `okunan` (the record as it read or last wrote it) to `benim` (the
// record as it holds it now). A member this program did not change keeps the file's value,
// so a sibling program's or another running copy's writes since the read stay; a changed one
// takes this program's value, also where the file changed it too (the user's edit is the
// newest). Objects merge member by member (each answer, each number and unit, each mark);
// the sketch list keeps the file's records and adds the ones this program added. Linear in
// the records' size (expected), whatever their member count.
json::Deger birlestir(const json::Deger& okunan, const json::Deger& benim, const json::Deger& dosyadaki);

}  // namespace kr::defter
