// Qt's own texts in the user's language: the standard buttons of a message box, a text box's
// context menu, the names of keys. The program's own captions and messages are never
// translated.
#pragma once

#include <QCoreApplication>
#include <QLocale>

namespace quillmoor {

// Loads Qt's translation of its own texts (qtbase_<language>.qm from Qt's translations
// directory) for the locale's user-interface languages, the first one that has a file, and
// installs it in the application, which owns it. Nothing is loaded when the locale's first
// language is English, Qt's own, or the C locale, nor when no file fits; whether one was
// installed is returned.
bool installQtTranslations(QCoreApplication& application, const QLocale& locale);

}  // namespace quillmoor
