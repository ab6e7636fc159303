/*
 * Loads Qt's qtbase translation for Chinese (China) from Qt's translations directory and installs
 * it into the running application; without an application it does nothing.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vantor {

QTranslator* InstallQtChinese() {
    auto* app = QCoreApplication::instance();
    if (!app) return nullptr;
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // A failed load or install deletes the translator, so null means nothing was installed.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace vantor
