// How the Open ROM dialog's lists pick and order names: pattern matching, sorting, hidden
// names and the normal form of a directory path.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor {

// Whether the name matches one of the patterns, which are separated by ';' (spaces around each
// pattern are ignored, empty patterns match nothing). In a pattern '*' stands for any run of
// characters, also none, and '?' for exactly one character (one UTF-8 code point); every other
// character stands for itself, ASCII letters in either case. The whole name must match.
bool matchesPattern(std::string_view name, std::string_view patterns);

// Sorts the names alphabetically, ignoring ASCII case; names equal but for case keep a fixed
// order (byte order: upper case first).
void sortIgnoringCase(std::vector<std::string>& names);

// Hidden names, which the lists leave out: those starting with '.'.
bool isHiddenName(std::string_view name);

// The absolute, lexically normal form of a directory path: a relative path is taken from
// `base` (from "/" when base is empty), "." and empty components go, ".." goes up (never above
// "/"). The root is "/"; no other result ends with "/". Symlinks are kept as they are.
std::string normalizeDirectory(std::string_view base, std::string_view path);

// The names that are not hidden and that `keep` accepts (all when empty), sorted with
// sortIgnoringCase, for showing in a list.
std::vector<std::string> shownNames(const std::vector<std::string>& names,
                                    const std::function<bool(const std::string&)>& keep = {});

}  // namespace quillmoor
