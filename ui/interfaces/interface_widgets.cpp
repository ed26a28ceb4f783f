/*
 * Builds named line edits and buttons and keeps a caption, its label's buddy and the control's
 * accessible name in step. Accessible strips every '&' mnemonic and the outer blanks from a
 * caption before it becomes an accessible name. ShowInEdit raises an edit's length limit when the
 * text ShowBytes makes is longer, so that setText shows it whole.
 */
#include "interfaces/interface_widgets.h"

#include <QRegularExpressionValidator>
#include <algorithm>

#include "interfaces/interface_texts.h"

namespace qx::ui {

namespace {
// Takes the caption by value, so removing the '&' characters changes only this copy and not the
// caller's text; "&Save " becomes "Save".
QString Accessible(QString caption) { return caption.remove(QLatin1Char('&')).trimmed(); }
}  // namespace

QLineEdit* NamedEdit(QWidget* parent, const char* name, int maxLength, bool digitsOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    e->setMaxLength(maxLength);
    if (digitsOnly)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), e));
    return e;
}

QPushButton* NamedButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

void SetCaption(QLabel* label, QWidget* control, const QString& caption) {
    label->setText(caption);
    label->setBuddy(control);
    control->setAccessibleName(Accessible(caption));
}

void SetCaption(QAbstractButton* button, const QString& caption) {
    button->setText(caption);
    button->setAccessibleName(Accessible(caption));
}

void ShowInEdit(QLineEdit* edit, const std::string& bytes, int limit) {
    const QString text = ShowBytes(bytes);
    // The limit only ever grows: a limit of 20 and a 25-character text give a maximum length of
    // 25, while a 5-character text keeps 20.
    edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    edit->setText(text);
}

}  // namespace qx::ui
