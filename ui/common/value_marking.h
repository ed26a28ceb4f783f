#pragma once
// Editors show in bold what differs from the default, so a changed value stands out.
#include <QVariant>
#include <QWidget>

namespace qx::ui {

// Marks `control` bold when its value differs from `defaultValue` and returns whether it differs:
// - QCheckBox: its checked state against a bool;
// - QLineEdit, QPlainTextEdit, QAbstractSpinBox: its text against a string;
// - QComboBox: its current index against an int;
// - a radio group (any widget whose children are QRadioButtons, in creation order): the checked index
//   against an int; every item is first set to normal type of size 8, the first is checked when none is,
//   and only the checked item turns bold.
// Other widgets are left alone (false).
bool MarkChanged(QWidget* control, const QVariant& defaultValue);

}  // namespace qx::ui
