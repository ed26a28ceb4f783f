/*
 * Compares an editor control with its default and makes it bold when it differs. A control holding
 * a value is compared directly; otherwise its direct radio-button children are treated as one
 * group.
 */
#include "common/value_marking.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <optional>

namespace qx::ui {
namespace {

constexpr int kRadioPointSize = 8;

void SetBold(QWidget* w, bool bold) {
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// The first checked item counts: with items 0..2, item 2 checked and default 1, item 2 turns bold
// and the result is true. Callers pass a non-empty list, since front() is used.
bool MarkRadioGroup(const QList<QRadioButton*>& items, int defaultIndex) {
    int checked = -1;
    for (int i = 0; i < items.size(); ++i) {
        QFont f = items[i]->font();
        f.setBold(false);
        f.setPointSize(kRadioPointSize);
        items[i]->setFont(f);
        if (checked < 0 && items[i]->isChecked()) checked = i;
    }
    if (checked < 0) {
        checked = 0;
        items.front()->setChecked(true);
    }
    const bool differs = checked != defaultIndex;
    SetBold(items[checked], differs);
    return differs;
}

// The control's value compared with the default; nullopt for a widget that holds no value.
std::optional<bool> Differs(QWidget* c, const QVariant& d) {
    if (auto* cb = qobject_cast<QCheckBox*>(c)) return cb->isChecked() != d.toBool();
    if (auto* le = qobject_cast<QLineEdit*>(c)) return le->text() != d.toString();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(c)) return pe->toPlainText() != d.toString();
    // Spin boxes compare their displayed text, which includes any prefix or suffix, so the default
    // string must match that form.
    if (auto* sb = qobject_cast<QAbstractSpinBox*>(c)) return sb->text() != d.toString();
    // The combo's index is compared, not its text, so the default must be an index.
    if (auto* co = qobject_cast<QComboBox*>(c)) return co->currentIndex() != d.toInt();
    return std::nullopt;
}

}  // namespace

bool MarkChanged(QWidget* control, const QVariant& defaultValue) {
    if (!control) return false;
    if (const auto differs = Differs(control, defaultValue)) {
        SetBold(control, *differs);
        return *differs;
    }
    // Only direct children count, so radio buttons inside a nested child widget are not found.
    const auto radios = control->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    if (radios.isEmpty()) return false;
    return MarkRadioGroup(radios, defaultValue.toInt());
}

}  // namespace qx::ui
