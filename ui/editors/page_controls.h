#pragma once
// Small pieces the device pages share: record text conversion, captions that follow the language,
// radio groups, change watching and storing an edited copy of a device record.
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QString>
#include <functional>
#include <span>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "model/language.h"
#include "model/project_document.h"
#include "model/records.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace qx::ui {

// Record texts are Windows-1252.
QString FromRecord(std::string_view bytes);
std::string ToRecord(const QString& text);

// A group of radio buttons with a title; items are numbered in creation order.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& name, int items, QWidget* parent = nullptr, bool vertical = true);
    int Checked() const;          // -1 when none is checked
    void SetChecked(int index);   // -1 (or out of range) clears every item
    QRadioButton* Item(int index) const { return items_.at(index); }
    int Count() const { return static_cast<int>(items_.size()); }

signals:
    void chosen(int index);  // the user clicked an item

private:
    QList<QRadioButton*> items_;
};

// The captions of a page: every registered control is relabelled by Apply, and its accessible name
// follows its caption (or its hint for controls without one).
class PageTexts {
public:
    // QAbstractButton: text; QGroupBox: title; QLabel: text; other widgets: accessible name only.
    void Add(QWidget* w, Text caption, Text hint = {nullptr, nullptr});
    // A radio group: the title and its items' captions.
    void AddGroup(RadioGroup* g, Text title, std::initializer_list<Text> items);
    void AddGroup(RadioGroup* g, Text title, std::span<const Text> items);
    void Apply(Lang lang) const;

private:
    struct Entry {
        QWidget* w;
        Text caption, hint;
    };
    std::vector<Entry> entries_;
};

// The control's caption without "&" and surrounding blanks, as an accessible name.
QString AccessibleText(const char* caption);

// Calls `changed` whenever the user changes a check box, radio button, line edit, text box or
// choice box below `root`.
void WatchChanges(QWidget* root, const std::function<void()>& changed);

// Applies `edit` to a copy of device `index` and stores it when it differs; false without such a device.
bool StoreDeviceEdit(ProjectDocument& doc, int index, const std::function<void(TDeviceData&)>& edit);

}  // namespace qx::ui
