/*
 * Implements overwrite typing by rewriting the line edit's text directly and reporting the result
 * as a user edit.
 */
#include "editors/message_texts_keys.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "common/typing_mode.h"

namespace qx::ui {

bool TypeOverwriting(QLineEdit* edit, const QKeyEvent* key) {
    const QString typed = key->text();
    if (!OverwriteMode() || typed.isEmpty() || !typed.at(0).isPrint() || edit->hasSelectedText()) return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int at = edit->cursorPosition();
    // At or past the end of the text the key falls back to normal insertion.
    if (at >= edit->text().size()) return false;
    QString text = edit->text();
    text.replace(at, typed.size(), typed);
    edit->setText(text);
    edit->setCursorPosition(at + static_cast<int>(typed.size()));
    // setText emits only textChanged, so textEdited is emitted by hand for listeners of user
    // edits.
    emit edit->textEdited(text);
    return true;
}

}  // namespace qx::ui
