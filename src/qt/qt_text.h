// Texts cross between the model (UTF-8 std::string) and Qt (QString) only here.
#pragma once

#include <QString>
#include <string>

namespace quillmoor {

inline QString toQString(const std::string& text) { return QString::fromStdString(text); }
inline std::string fromQString(const QString& text) { return text.toStdString(); }

}  // namespace quillmoor
