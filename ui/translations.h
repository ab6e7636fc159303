#pragma once
// Qt's own Chinese texts (standard buttons, file and colour dialogs, context menus of the
// edit boxes) from the system's Qt translations.

class QTranslator;

namespace vantor {

// Installs Qt's simplified-Chinese translations into the running application and returns
// the translator (owned by the application). Null when the translation files are not
// installed: the standard texts then stay English.
QTranslator* InstallQtChinese();

} // namespace vantor
