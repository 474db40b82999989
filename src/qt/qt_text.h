// Texts cross between the model (UTF-8 std::string) and Qt (QString) only here.
#pragma once

#include <QString>
#include <algorithm>
#include <cstddef>
#include <string>

#include "text/utf8.h"

namespace quillmoor {

inline QString toQString(const std::string& text) { return QString::fromStdString(text); }
inline std::string fromQString(const QString& text) { return text.toStdString(); }
// A file's, directory's or drive's name (any bytes) as it is shown: escapedName().
inline QString shownName(const std::string& name) { return toQString(escapedName(name)); }

// Carets and selections cross in characters (code points), as the model counts them; a
// QString counts UTF-16 units, two for a character outside the Basic Multilingual Plane.
// The UTF-16 index of the character at `characters` (the text's size past its end):
inline qsizetype utf16Index(const QString& text, std::size_t characters) {
  qsizetype at = 0;
  for (std::size_t seen = 0; seen < characters && at < text.size(); ++seen) {
    at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
  }
  return at;
}
// The characters before the UTF-16 index:
inline std::size_t charactersBefore(const QString& text, qsizetype utf16) {
  std::size_t characters = 0;
  for (qsizetype at = 0; at < std::min(utf16, text.size()); ++at) {
    if (!(text.at(at).isLowSurrogate() && at > 0 && text.at(at - 1).isHighSurrogate())) ++characters;
  }
  return characters;
}

}  // namespace quillmoor
