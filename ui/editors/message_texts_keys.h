#pragma once
// Typing in the message-text fields with the program's overwrite mode on.
class QKeyEvent;
class QLineEdit;

namespace qx::ui {

// With overwrite mode on, a printable key typed without a selection replaces the character under the
// caret. True when the key was handled here.
bool TypeOverwriting(QLineEdit* edit, const QKeyEvent* key);

}  // namespace qx::ui
