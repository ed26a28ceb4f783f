#pragma once
// Small builders the interface pages share: named controls with their accessible names.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "model/language.h"

namespace qx::ui {

// Only digits and blanks may be typed into a `digitsOnly` edit.
QLineEdit* NamedEdit(QWidget* parent, const char* name, int maxLength, bool digitsOnly = false);
QPushButton* NamedButton(QWidget* parent, const char* name);
// A caption and the accessible name of the control it labels (without '&' and outer blanks).
void SetCaption(QLabel* label, QWidget* control, const QString& caption);
void SetCaption(QAbstractButton* button, const QString& caption);
// Shows record bytes; the edit grows past its limit for a longer stored text, so loading never cuts.
void ShowInEdit(QLineEdit* edit, const std::string& bytes, int limit);

}  // namespace qx::ui
