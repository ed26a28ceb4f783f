#pragma once
// Small pieces both import dialogs build with.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <type_traits>

#include "model/language.h"

namespace qx::ui::import_text {

inline QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

// The caption, and the same without mnemonic marks and framing blanks for assistive technology.
template <class W>
void Label(W* widget, const Text& t, Lang l) {
    if constexpr (std::is_base_of_v<QGroupBox, W>)
        widget->setTitle(Q(t, l));
    else
        widget->setText(Q(t, l));
    widget->setAccessibleName(Q(t, l).remove(u'&').simplified());
}

// A titled box of `count` radio buttons named <name>_0.., the first one checked.
inline QGroupBox* RadioGroup(const char* name, QButtonGroup*& group, int count) {
    auto* box = new QGroupBox;
    box->setObjectName(QString::fromUtf8(name));
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < count; ++i) {
        auto* b = new QRadioButton;
        b->setObjectName(QStringLiteral("%1_%2").arg(box->objectName()).arg(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}

}  // namespace qx::ui::import_text
