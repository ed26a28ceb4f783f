/*
 * Edits a device's display areas as a list of checkable rows with start and end columns. Choosing
 * a row fills two digit fields, and what the user types goes straight into that row. Load copies
 * the document's array into the baseline and the list. Store collects the list back, stops when
 * nothing changed, runs the range check and writes the checked array into the document. The save
 * button does not store anything itself; it only posts a request.
 */
#include "editors/areas_page.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpressionValidator>

#include "model/device_data_checks.h"

namespace qx::ui {
namespace {

constexpr Text kArea{"Bereich", "Area"};
constexpr Text kStart{"Anfangsadresse", "Start Address"};
constexpr Text kEnd{"Endadresse", "End Address"};
constexpr Text kStartLabel{"Anfangsadresse:", "Start Address:"};
constexpr Text kEndLabel{"Endadresse:", "End Address:"};
constexpr Text kSave{"Prüfen und Speichern ", "Check and Save "};
constexpr Text kNotSaved{
    "WRN4611 Bereichs Konfiguration wurde nicht gespeichert\r\n\r\nÄnderungen verwerfen?\r\n"
    "Ja: die Bereiche bleiben wie zuletzt gespeichert\r\nNein: weiter bearbeiten und die Angaben korrigieren",
    "WRN4611 Area configuration was not saved\r\n\r\nDiscard the changes?\r\n"
    "Yes: the areas stay as last saved\r\nNo: go on editing and correct the values"};
constexpr Text kCaption{" Bereichs Konfiguration ", " Zone Configuration "};
constexpr const char* kDbg0059Saved = "D DBG0059 DEBUG Range Array Changed and saved";
// Each address field takes at most 11 characters, and the validator allows only digits and blanks.
constexpr int kFieldChars = 11;

}  // namespace

AreasPage::AreasPage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent) {
    lv_Bereich = new QTreeWidget(this);
    lv_Bereich->setObjectName(QStringLiteral("lv_Bereich"));
    lv_Bereich->setColumnCount(3);
    lv_Bereich->setRootIsDecorated(false);
    lv_Bereich->header()->setStretchLastSection(true);
    // The rows are created once here and reused by every Load; row i stands for array index i.
    for (int i = 0; i < kBereichCount; ++i) {
        auto* item = new QTreeWidgetItem(lv_Bereich);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    const auto field = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(kFieldChars);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), e));
        // The fields stay disabled until a row is selected.
        e->setEnabled(false);
        return e;
    };
    edt_Range_Start = field("edt_Range_Start");
    edt_Range_End = field("edt_Range_End");
    btn_Save = new QPushButton(this);
    btn_Save->setObjectName(QStringLiteral("btn_Save"));
    auto* startLabel = new QLabel(this);
    auto* endLabel = new QLabel(this);
    startLabel->setBuddy(edt_Range_Start);
    endLabel->setBuddy(edt_Range_End);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lv_Bereich, 0, 0, 6, 1);
    grid->addWidget(startLabel, 0, 1);
    grid->addWidget(edt_Range_Start, 1, 1);
    grid->addWidget(endLabel, 2, 1);
    grid->addWidget(edt_Range_End, 3, 1);
    grid->addWidget(btn_Save, 4, 1);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);

    // Each widget is registered with its text pair so that Relabel can switch its language.
    texts_.Add(startLabel, kStartLabel);
    texts_.Add(endLabel, kEndLabel);
    texts_.Add(edt_Range_Start, kStartLabel);
    texts_.Add(edt_Range_End, kEndLabel);
    texts_.Add(btn_Save, kSave);
    texts_.Add(lv_Bereich, kCaption);

    // Changing the current row reloads both fields from that row.
    connect(lv_Bereich, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { SelectItem(item); });
    // textEdited fires only when the user types, not on the setText calls in SelectItem, so
    // loading a row never writes back into it.
    connect(edt_Range_Start, &QLineEdit::textEdited, this, [this](const QString& t) { EditField(1, t); });
    connect(edt_Range_End, &QLineEdit::textEdited, this, [this](const QString& t) { EditField(2, t); });
    // The button posts SaveDisplayAreas with value 1 rather than calling Store.
    connect(btn_Save, &QPushButton::clicked, this, [this] {
        this->ctx().posts.PostEvent(WindowEventKind::SaveDisplayAreas, 1);
    });
}

void AreasPage::Load(int deviceIndex) {
    SetDeviceIndex(deviceIndex);
    // The index is remembered even when it is out of range; the list then stays as it was.
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    LoadBereichArr(ctx().doc.device(deviceIndex).BereichArr);
}

void AreasPage::LoadBereichArr(const TBereichArr& areas) {
    // A is the baseline that Store compares against and restores when the user discards.
    BereichArr_A = BereichArr_B = BereichArr_C = areas;
    for (int i = 0; i < kBereichCount; ++i) {
        const TBereichRec& a = areas[static_cast<std::size_t>(i)];
        QTreeWidgetItem* item = lv_Bereich->topLevelItem(i);
        // Only Attrib1 == 1 shows as checked; any other value reads as unchecked and is later
        // collected as 0.
        item->setCheckState(0, a.Attrib1 == 1 ? Qt::Checked : Qt::Unchecked);
        item->setText(1, FromRecord(a.AdrStart.view()));
        item->setText(2, FromRecord(a.AdrEnd.view()));
    }
    // The explicit SelectItem also covers the case where no row was current, since no signal fires
    // then, so the fields end up empty and disabled.
    lv_Bereich->setCurrentItem(nullptr);
    SelectItem(nullptr);
}

void AreasPage::SelectItem(QTreeWidgetItem* item) {
    CurrentItem = item;
    edt_Range_Start->setEnabled(item != nullptr);
    edt_Range_End->setEnabled(item != nullptr);
    edt_Range_Start->setText(item ? item->text(1) : QString());
    edt_Range_End->setText(item ? item->text(2) : QString());
}

void AreasPage::EditField(int column, const QString& text) {
    // Writes column 1 (start) or 2 (end) of the selected row; without a selection the typing is
    // dropped.
    if (CurrentItem) CurrentItem->setText(column, text);
}

TBereichArr AreasPage::Collect() const {
    // Every row is rewritten from the list, and Attrib2 is always 0 whatever was loaded.
    TBereichArr areas{};
    for (int i = 0; i < kBereichCount; ++i) {
        const QTreeWidgetItem* item = lv_Bereich->topLevelItem(i);
        TBereichRec& a = areas[static_cast<std::size_t>(i)];
        a.AdrStart = ToRecord(item->text(1));
        a.AdrEnd = ToRecord(item->text(2));
        a.Attrib1 = item->checkState(0) == Qt::Checked ? 1 : 0;
        a.Attrib2 = 0;
    }
    return areas;
}

// A refused check never traps the user on the page: each attempt to leave says why and offers to
// discard the edits, and the page keeps them only when the user wants to correct them.
bool AreasPage::Store() {
    const int device = deviceIndex();
    // Without a valid device there is nothing to store, so the selection may leave.
    if (device < 0 || device >= ctx().doc.deviceCount()) return true;
    BereichArr_C = Collect();
    // Unchanged since the last load or save: there is nothing to check or write.
    if (BereichArr_C == BereichArr_A) return true;
    // The check gets a mutable copy, and that copy, not the raw collected array, is what gets
    // shown and stored.
    TBereichArr checked = BereichArr_C;
    if (CheckRangeDaten(checked, ctx().dialogs, lang()) != kCheckValid) {
        // Yes discards the edits by reloading the baseline; No or any other answer returns false,
        // so the page stays selected with its edits.
        if (ctx().dialogs.Show(DialogKind::YesNo, kNotSaved.in(lang())) != DialogAnswer::Yes) return false;
        LoadBereichArr(BereichArr_A);
        return true;
    }
    // Reloading makes the stored values the new baseline, so a second Store without edits returns
    // at the comparison.
    LoadBereichArr(checked);
    StoreDeviceEdit(ctx().doc, device, [&](TDeviceData& d) { d.BereichArr = checked; });
    ctx().posts.PostLogLine(kDbg0059Saved);
    return true;
}

void AreasPage::Relabel(Lang lang) {
    texts_.Apply(lang);
    lv_Bereich->setHeaderLabels({QString::fromUtf8(kArea.in(lang)), QString::fromUtf8(kStart.in(lang)),
                                 QString::fromUtf8(kEnd.in(lang))});
    // Row captions count from 1, e.g. row index 0 reads "Area 1" in English.
    for (int i = 0; i < kBereichCount; ++i)
        lv_Bereich->topLevelItem(i)->setText(0, QString::fromUtf8(kArea.in(lang)) + QLatin1Char(' ') +
                                                    QString::number(i + 1));
}

// Replaces the device-name caption with a fixed page title.
QString AreasPage::Caption(Lang lang) const { return QString::fromUtf8(kCaption.in(lang)); }

}  // namespace qx::ui
