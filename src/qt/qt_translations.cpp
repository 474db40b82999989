/*
 * Decides by the locale's first user-interface language whether to load Qt's catalogue, and keeps
 * the translator only if the load succeeds.
 */
#include "qt/qt_translations.h"

#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace quillmoor {

bool installQtTranslations(QCoreApplication& application, const QLocale& locale) {
  // Qt's texts are English already: the start then reads no file at all.
  const QStringList languages = locale.uiLanguages();
  const QString first = languages.isEmpty() ? QString() : languages.first();
  // The prefixes include the separator, so en-GB counts as English but a longer code that merely
  // begins with en does not.
  if (first.isEmpty() || first == QLatin1String("C") || first == QLatin1String("en") ||
      first.startsWith(QLatin1String("en-")) || first.startsWith(QLatin1String("en_"))) {
    return false;
  }
  // The application deletes it as its parent; installTranslator() takes no ownership.
  auto* translator = new QTranslator(&application);
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace quillmoor
