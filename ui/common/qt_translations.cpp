/*
 * Swaps Qt's own translation on the running application: one translator lives as long as the
 * application, is removed first, then loaded for the language and installed again.
 */
#include "common/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace qx::ui {

bool UseQtTranslations(Lang lang) {
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // One translator for the application's life; it goes with the application.
    static QPointer<QTranslator> translator;
    // The QPointer turns null if the application has destroyed the translator, and a new one is
    // then made.
    if (!translator) translator = new QTranslator(app);
    QCoreApplication::removeTranslator(translator);
    // English leaves the translator removed.
    if (lang == Lang::En) return true;
    const QLocale locale(QString::fromLatin1(LangCode(lang)));
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(translator);
}

}  // namespace qx::ui
