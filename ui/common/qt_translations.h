#pragma once
// Qt's own texts (standard buttons, file, colour and font dialogs) in the program's language.
#include "model/language.h"

namespace qx::ui {

// Installs Qt's translation for `lang` on the running application in place of the one before, so
// that dialogs made from now on speak it; English needs none. False when the translation is not
// installed: Qt's texts then stay English.
bool UseQtTranslations(Lang lang);

}  // namespace qx::ui
