/*
 * Shared helpers for the device pages. Record strings pass through FromRecord and ToRecord to
 * convert between Windows-1252 bytes and QString. RadioGroup builds numbered radio items in an
 * exclusive button group and re-emits clicks as chosen(index). PageTexts keeps a list of widgets
 * with caption and hint pairs and relabels them all in Apply whenever the language changes.
 * WatchChanges wires the existing child editors to one callback, and StoreDeviceEdit edits a copy
 * of a device record and hands it back to the document.
 */
#include "editors/page_controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "model/codepage.h"

namespace qx::ui {

QString FromRecord(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }
std::string ToRecord(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

RadioGroup::RadioGroup(const QString& name, int items, QWidget* parent, bool vertical) : QGroupBox(parent) {
    setObjectName(name);
    auto* buttons = new QButtonGroup(this);
    // The static_cast gives both branches of the conditional the common type QBoxLayout*.
    QBoxLayout* lay = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    lay->setContentsMargins(6, 2, 6, 2);
    lay->setSpacing(0);
    for (int i = 0; i < items; ++i) {
        auto* r = new QRadioButton(this);
        r->setObjectName(name + QLatin1Char('_') + QString::number(i));
        buttons->addButton(r, i);
        lay->addWidget(r);
        items_.push_back(r);
    }
    // idClicked carries the id given in addButton, which equals the item's position i, so chosen
    // reports 0-based positions; it fires on clicks, not on SetChecked.
    connect(buttons, &QButtonGroup::idClicked, this, &RadioGroup::chosen);
}

int RadioGroup::Checked() const {
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i]->isChecked()) return i;
    return -1;
}

void RadioGroup::SetChecked(int index) {
    if (index >= 0 && index < items_.size()) {
        items_[index]->setChecked(true);
        return;
    }
    // An exclusive group refuses to leave every button unchecked, so exclusivity is switched off
    // while clearing and back on afterwards; e.g. SetChecked(-1) or SetChecked(Count()) clears all
    // items.
    auto* group = items_.isEmpty() ? nullptr : items_.front()->group();
    if (group) group->setExclusive(false);
    for (auto* r : items_) r->setChecked(false);
    if (group) group->setExclusive(true);
}

QString AccessibleText(const char* caption) {
    return QString::fromUtf8(caption).remove(QLatin1Char('&')).simplified();
}

void PageTexts::Add(QWidget* w, Text caption, Text hint) { entries_.push_back({w, caption, hint}); }

void PageTexts::AddGroup(RadioGroup* g, Text title, std::initializer_list<Text> items) {
    AddGroup(g, title, std::span<const Text>(items.begin(), items.size()));
}

void PageTexts::AddGroup(RadioGroup* g, Text title, std::span<const Text> items) {
    Add(g, title);
    int i = 0;
    // Captions pair with items by position; captions past Count() are ignored, and items past the
    // list keep their text.
    for (const Text& t : items)
        if (i < g->Count()) Add(g->Item(i++), t);
}

void PageTexts::Apply(Lang lang) const {
    for (const auto& [w, caption, hint] : entries_) {
        // A caption with a null German text means no caption, so the widget's text or title is set
        // to empty.
        const QString text = caption.de ? QString::fromUtf8(caption.in(lang)) : QString();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
        else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
        else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
        if (hint.de) w->setToolTip(QString::fromUtf8(hint.in(lang)));
        // A non-empty caption wins, else the hint, else empty; e.g. caption "&weiter" becomes the
        // accessible name "weiter" through AccessibleText.
        const char* name = caption.de && *caption.de ? caption.in(lang) : (hint.de ? hint.in(lang) : "");
        w->setAccessibleName(AccessibleText(name));
    }
}

void WatchChanges(QWidget* root, const std::function<void()>& changed) {
    // Only children that exist now are connected, with root as context so the connections end with
    // root; toggled and textChanged are also emitted when code sets a value.
    for (auto* b : root->findChildren<QAbstractButton*>())
        if (b->isCheckable()) QObject::connect(b, &QAbstractButton::toggled, root, [changed] { changed(); });
    // Line edits owned by a combo box are skipped, so such a combo reports only through
    // currentIndexChanged.
    for (auto* e : root->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()))
            QObject::connect(e, &QLineEdit::textChanged, root, [changed] { changed(); });
    for (auto* e : root->findChildren<QPlainTextEdit*>())
        QObject::connect(e, &QPlainTextEdit::textChanged, root, [changed] { changed(); });
    for (auto* c : root->findChildren<QComboBox*>())
        QObject::connect(c, &QComboBox::currentIndexChanged, root, [changed] { changed(); });
}

bool StoreDeviceEdit(ProjectDocument& doc, int index, const std::function<void(TDeviceData&)>& edit) {
    if (index < 0 || index >= doc.deviceCount()) return false;
    TDeviceData copy = doc.device(index);
    edit(copy);
    // True is returned even when the edited copy equals the stored record and nothing is written.
    doc.StoreIfChanged(index, copy);
    return true;
}

}  // namespace qx::ui
