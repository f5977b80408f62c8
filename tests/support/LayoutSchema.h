#pragma once
// Holding a layout against the schema: a statement built from a layout must find every
// column in the tables schema/ builds, with the affinity the column's kind needs; and every
// column of the table must be written or named as left out, so that a column the table
// gains is a decision of every statement that writes the table.
#include <filesystem>
#include <span>

#include "host/copy/Layouts.h"

namespace testsupport {

// The SQLite affinity of a declared column type, by SQLite's own rules.
std::string affinityOf(const std::string& declaredType);

// Every column of the layout is a column of its table in the database, a text column with
// TEXT affinity, a whole number with INTEGER, a floating-point number with NUMERIC or REAL.
void expectLayoutInSchema(const std::filesystem::path& database, const host::Layout& layout);
// The same for each layout, in a company database built from schema/, and no column named
// twice; and every column of the table but its identity RecID is in the layout or in its
// leftOut, and in only one of them.
void expectLayoutsInSchema(std::span<const host::Layout* const> layouts);

}  // namespace testsupport
