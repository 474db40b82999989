// Texts cross between the model (UTF-8 std::string) and Qt (QString) only here.
#pragma once

#include <QString>
#include <string>

#include "text/utf8.h"

namespace quillmoor {

inline QString toQString(const std::string& text) { return QString::fromStdString(text); }
inline std::string fromQString(const QString& text) { return text.toStdString(); }
// A file's, directory's or drive's name (any bytes) as it is shown: escapedName().
inline QString shownName(const std::string& name) { return toQString(escapedName(name)); }

}  // namespace quillmoor
