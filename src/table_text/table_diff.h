// Comparing the tables of two images: for people, for scripts, and as rows an import carries
// over to a third image.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "table_text/table_columns.h"

namespace quillmoor {

// The positions of the records whose bytes differ between table `a` and table `b` (each
// kTableBytes bytes), ascending.
std::vector<int> differingRecords(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// The records whose bytes differ between table `a` and table `b` (each kTableBytes bytes), in
// table order, each as recordChanges tells it (a's text, then b's), sprite numbers with their
// names when `names` is given; empty when the tables are the same.
std::string tableDifferences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                             const SpriteNameList* names = nullptr);

// The records that differ as CSV of the export's columns (tableColumns), a header row and then
// one row a record, in table order: an import of it into an image whose records hold what `a`
// holds makes them hold what `b` holds. Each row has its Position and Offset; each field and
// each byte the window does not show has b's text where it differs from a's and is empty where
// it does not, so that the import changes only what changed; Sprite Name has b's name when the
// sprite differs and `names` names it; Bytes has a's 17 bytes, so that the import refuses a
// record that no longer holds what `a` holds rather than write over it.
std::string tableDifferencesAsCsv(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                  const SpriteNameList* names = nullptr);

}  // namespace quillmoor
