/*
 * Edits, for one device, which message kind each of the kLzCount LZ numbers has. A read-only
 * two-column table lists number and kind, a combo box assigns a kind to the selected row, and a
 * button restores the standard table. lzArr_A holds what the document has, lzArr_B the state last
 * logged as a change, and lzArr_C the edit. Load fills all three, Assign and SetStandard change
 * only lzArr_C, and Store writes lzArr_C back when it differs from lzArr_A. The combo's items come
 * only from Relabel, in kind order.
 */
#include "editors/lz_page.h"

#include <QGridLayout>
#include <QHeaderView>

#include "model/lz_rules.h"

namespace qx::ui {
namespace {

constexpr Text kNumberColumn{"LZ_Nummer", "LZ_Nummer"};
constexpr Text kKindColumn{"Zuweisung", "Zuweisung"};
constexpr Text kAssignLabel{"Zuweisung LZ Nr. ", "Assignment LZ no. "};
constexpr Text kStandardLabel{"Alle LZ auf Standard setzen ", "Set all LZ to standard "};
constexpr Text kStandardButton{"DOD Standard LZ", "DOD Standard LZ"};
constexpr Text kCaption{" LZ Konfiguration ", " LZ Configuration "};
constexpr int kDropDownLines = 14;

}  // namespace

LzPage::LzPage(PageContext& ctx, QWidget* parent) : EditorPage(ctx, parent), LZ_Default(StandardLz()) {
    vle_LZ = new QTableWidget(kLzCount, 2, this);
    vle_LZ->setObjectName(QStringLiteral("vle_LZ"));
    vle_LZ->verticalHeader()->hide();
    vle_LZ->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vle_LZ->setSelectionBehavior(QAbstractItemView::SelectRows);
    vle_LZ->setSelectionMode(QAbstractItemView::SingleSelection);
    vle_LZ->horizontalHeader()->setStretchLastSection(true);
    // Every cell gets an item here so ShowRows can call item(row, col) and use the result
    // directly.
    for (int row = 0; row < kLzCount; ++row) {
        vle_LZ->setItem(row, 0, new QTableWidgetItem(QString::number(row)));
        vle_LZ->setItem(row, 1, new QTableWidgetItem);
    }
    cbx_LZ = new QComboBox(this);
    cbx_LZ->setObjectName(QStringLiteral("cbx_LZ"));
    cbx_LZ->setMaxVisibleItems(kDropDownLines);
    lbl_EdtLz = new QLabel(this);
    lbl_EdtLz->setObjectName(QStringLiteral("lbl_EdtLz"));
    lbl_EdtLz->setBuddy(cbx_LZ);
    lbl_StandardLz = new QLabel(this);
    btn_Standard = new QPushButton(this);
    btn_Standard->setObjectName(QStringLiteral("btn_Standard"));
    lbl_StandardLz->setBuddy(btn_Standard);

    auto* grid = new QGridLayout(this);
    grid->addWidget(vle_LZ, 0, 0, 5, 1);
    grid->addWidget(lbl_EdtLz, 0, 1);
    grid->addWidget(cbx_LZ, 1, 1);
    grid->addWidget(lbl_StandardLz, 2, 1);
    grid->addWidget(btn_Standard, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(0, 1);

    texts_.Add(lbl_StandardLz, kStandardLabel);
    texts_.Add(btn_Standard, kStandardButton);
    texts_.Add(cbx_LZ, kAssignLabel);
    texts_.Add(vle_LZ, kCaption);

    connect(vle_LZ, &QTableWidget::currentCellChanged, this, [this](int row) { SelectRow(row); });
    // activated fires only on a user choice, not on the setCurrentIndex in SelectRow, so merely
    // showing a row never counts as an assignment.
    connect(cbx_LZ, &QComboBox::activated, this, [this](int kind) { Assign(kind); });
    connect(btn_Standard, &QPushButton::clicked, this, [this] { SetStandard(); });
}

void LzPage::Load(int deviceIndex) {
    SetDeviceIndex(deviceIndex);
    if (deviceIndex < 0 || deviceIndex >= ctx().doc.deviceCount()) return;
    const LzShown shown = LzAsShown(ctx().doc.device(deviceIndex).LzArr);
    if (shown.firstInvalid) ctx().posts.PostLogLine("E " + Fmt(kErr2201InvalidLz, lang(), *shown.firstInvalid));
    // An invalid kind shows as "-" and differs from what was loaded, so a save mends it.
    lzArr_A = ctx().doc.device(deviceIndex).LzArr;
    lzArr_B = lzArr_C = shown.lz;
    ShowRows();
    // setCurrentCell emits nothing when row 0 is already current, so SelectRow is called directly
    // to sync the combo and the label.
    vle_LZ->setCurrentCell(0, 1);
    SelectRow(0);
}

void LzPage::SelectRow(int row) {
    if (row < 0 || row >= kLzCount) return;
    SelectedRow = row;
    // The combo index equals the kind's value because Relabel adds the names in LzKindNames order.
    cbx_LZ->setCurrentIndex(lzArr_C[static_cast<std::size_t>(row)]);
    lbl_EdtLz->setText(QString::fromUtf8(kAssignLabel.in(shown_)) + QLatin1Char(' ') + QString::number(row));
    ShowRows();
}

void LzPage::Assign(int kind) {
    // An index outside 0 to kLzDefCount - 1 changes nothing.
    if (kind < 0 || kind >= kLzDefCount) return;
    lzArr_C[static_cast<std::size_t>(SelectedRow)] = static_cast<tLzDef>(kind);
    ShowRows();
    NoteChange();
}

void LzPage::SetStandard() {
    lzArr_C = LZ_Default;
    // Reselecting the same row puts the standard kind into the combo and redraws the rows.
    SelectRow(SelectedRow);
    NoteChange();
}

void LzPage::NoteChange() {
    // Only a difference from the last logged state writes a log line. Choosing the kind a row
    // already has logs nothing.
    if (lzArr_C == lzArr_B) return;
    ctx().posts.PostLogLine(std::string("D ") + kDbg0065LzChange);
    lzArr_B = lzArr_C;
}

// Kinds other than the standard's stand out, except in the selected row.
void LzPage::ShowRows() {
    const auto names = LzKindNames(shown_);
    for (int row = 0; row < kLzCount; ++row) {
        const auto i = static_cast<std::size_t>(row);
        // Example: a row whose kind differs from LZ_Default is bold until it is selected, then
        // plain while it is being edited.
        const bool bold = lzArr_C[i] != LZ_Default[i] && row != SelectedRow;
        for (int col = 0; col < 2; ++col) {
            QTableWidgetItem* item = vle_LZ->item(row, col);
            QFont font = item->font();
            font.setBold(bold);
            item->setFont(font);
        }
        vle_LZ->item(row, 1)->setText(QString::fromStdString(names.at(lzArr_C[i])));
    }
}

bool LzPage::Store() {
    const int device = deviceIndex();
    // Returns true in every case. Nothing is written when the edit matches the document or the
    // index names no device.
    if (lzArr_C == lzArr_A || device < 0 || device >= ctx().doc.deviceCount()) return true;
    StoreDeviceEdit(ctx().doc, device, [this](TDeviceData& d) { d.LzArr = lzArr_C; });
    // lzArr_A now matches the edit, so a second Store without changes writes nothing.
    lzArr_A = lzArr_C;
    ctx().posts.PostLogLine(std::string("D ") + kDbg2201LzSaved);
    return true;
}

void LzPage::Relabel(Lang lang) {
    shown_ = lang;
    texts_.Apply(lang);
    vle_LZ->setHorizontalHeaderLabels({QString::fromUtf8(kNumberColumn.in(lang)), QString::fromUtf8(kKindColumn.in(lang))});
    // Keeps the combo's signals quiet while clear() and the refill move its current index.
    const QSignalBlocker block(cbx_LZ);
    cbx_LZ->clear();
    for (const auto& name : LzKindNames(lang)) cbx_LZ->addItem(QString::fromStdString(name));
    // The refill reset the combo's index, so the selected row's kind and the label are set again
    // in the new language.
    SelectRow(SelectedRow);
}

QString LzPage::Caption(Lang lang) const { return QString::fromUtf8(kCaption.in(lang)); }

}  // namespace qx::ui
