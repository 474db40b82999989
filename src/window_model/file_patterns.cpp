#include "window_model/file_patterns.h"

#include <algorithm>
#include <filesystem>

#include "text/utf8.h"

namespace quillmoor {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool matchesOne(std::string_view name, std::string_view pattern) {
  // Greedy matching with a return point at the last '*': linear in practice, and never worse
  // than the product of the two lengths.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = nextCharacter(name, n);
    } else if (p < pattern.size() && lowerAscii(pattern[p]) == lowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      starN = nextCharacter(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

bool matchesPattern(std::string_view name, std::string_view patterns) {
  while (true) {
    const std::size_t end = patterns.find(';');
    const std::string_view one = trimSpaces(patterns.substr(0, end));
    if (!one.empty() && matchesOne(name, one)) return true;
    if (end == std::string_view::npos) return false;
    patterns.remove_prefix(end + 1);
  }
}

void sortIgnoringCase(std::vector<std::string>& names) {
  // One pass over the two names: the first letter that differs but for case decides, then the
  // length, and names equal but for case go in byte order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
      const char x = lowerAscii(a[i]);
      const char y = lowerAscii(b[i]);
      if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
  });
}

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.'; }

std::string normalizeDirectory(std::string_view base, std::string_view path) {
  // From the root, then the base, then the path; an absolute part replaces what stands before it.
  std::filesystem::path joined("/");
  joined /= std::filesystem::path(base);
  joined /= std::filesystem::path(path);
  std::string normal = joined.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::vector<std::string> shownNames(const std::vector<std::string>& names,
                                    const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> shown;
  for (const std::string& name : names) {
    if (!isHiddenName(name) && (!keep || keep(name))) shown.push_back(name);
  }
  sortIgnoringCase(shown);
  return shown;
}

}  // namespace quillmoor
