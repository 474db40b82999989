// Comparing the tables of two images.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillmoor {

// The records whose bytes differ between table `a` and table `b` (each kTableBytes bytes), in
// table order, each as recordChanges tells it (a's text, then b's); empty when the tables are
// the same.
std::string tableDifferences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace quillmoor
