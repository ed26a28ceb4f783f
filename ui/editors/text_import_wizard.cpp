/*
 * Dialog that reads the chosen import file into preview rows and hands them to its owner. The
 * owner sets FName and, through SetSource and SetMaxRows, the source and the row limit, then runs
 * it. Each non-spontaneous show resets the preview and shows the Esser option panel, the separator
 * panel, or no options with an immediate preview, as the source's flags demand. Preview gathers
 * the options into TextImportOptions and fills ImportPreviewModel from ReadImportFile; done copies
 * the options into the public fields on every close. PreviewRows exposes the model's rows to the
 * caller.
 */
#include "editors/text_import_wizard.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include "editors/text_import_texts.h"
#include "editors/text_import_widgets.h"
#include "model/codepage.h"

namespace qx::ui {

using namespace import_text;

namespace {
constexpr int kColumnCount = 5;
// Pixel widths of the five preview columns.
constexpr int kColumnWidths[kColumnCount] = {100, 150, 150, 150, 150};
// Upper limit of the start-row spin box, whose lowest value is 1.
constexpr int kStartRowMax = 1000;
// Indexed by the separator group's id, in the order comma, semicolon, tab of kSeparators.
constexpr char kDelimiters[] = {',', ';', '\t'};
}  // namespace

// The preview rows: group, detector and texts 1-3.
class ImportPreviewModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(ImportRows rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    void SetLang(Lang lang) {
        lang_ = lang;
        // Only the header texts depend on the language, so a header change notice is enough to
        // relabel them.
        emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
    }
    const ImportRows& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent) const override {
        // Flat table: child indexes have no rows.
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const TFatDataType& r = rows_[static_cast<std::size_t>(index.row())];
        // Column c maps to the c-th field, e.g. column 2 shows AlText1, converted from
        // Windows-1252 for display.
        const str40* fields[kColumnCount] = {&r.sLinie, &r.sMelder, &r.AlText1, &r.AlText2, &r.AlText3};
        return QString::fromStdString(Cp1252ToUtf8(*fields[index.column()]));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount) return {};
        return Q(kColumns[section], lang_);
    }

private:
    ImportRows rows_;
    Lang lang_ = Lang::De;
};

TForm_TextImport::TForm_TextImport(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TForm_TextImport"));
    model_ = new ImportPreviewModel(this);
    lv_Preview_ = new QTableView;
    lv_Preview_->setObjectName(QStringLiteral("lv_Preview"));
    lv_Preview_->setModel(model_);
    lv_Preview_->verticalHeader()->hide();
    lv_Preview_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are only shown; no cell can be edited.
    lv_Preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < kColumnCount; ++c) lv_Preview_->setColumnWidth(c, kColumnWidths[c]);

    lbl_Anzahl_ = new QLabel;
    lbl_Anzahl_->setObjectName(QStringLiteral("lbl_Anzahl"));
    btn_PreView_ = new QPushButton;
    btn_PreView_->setObjectName(QStringLiteral("btn_PreView"));
    // Preview is the default button, so Enter previews; Import has autoDefault off, so it does not
    // take Enter when it has focus.
    btn_PreView_->setDefault(true);
    btn_Cancel_ = new QPushButton;
    btn_Cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Ok_ = new QPushButton;
    btn_Ok_->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok_->setAutoDefault(false);
    connect(btn_PreView_, &QPushButton::clicked, this, &TForm_TextImport::LoadPreview);
    connect(btn_Cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* strip = new QHBoxLayout;
    strip->addWidget(lbl_Anzahl_);
    strip->addStretch();
    strip->addWidget(btn_PreView_);
    strip->addWidget(btn_Cancel_);
    strip->addWidget(btn_Ok_);
    auto* left = new QVBoxLayout;
    left->addWidget(lv_Preview_, 1);
    left->addLayout(strip);
    auto* h = new QHBoxLayout(this);
    h->addLayout(left, 1);
    h->addWidget(BuildOptions());
    resize(1150, 480);
    // Captions exist from the start; the owner relabels before each run.
    Relabel(Lang::De);
}

TForm_TextImport::~TForm_TextImport() = default;

QWidget* TForm_TextImport::BuildOptions() {
    pnl_Option_ = new QWidget;
    pnl_Option_->setObjectName(QStringLiteral("pnl_Option"));
    pnl_Esser_ = new QWidget;
    pnl_Esser_->setObjectName(QStringLiteral("pnl_Esser"));
    esserIntro_ = new QLabel;
    esserIntro_->setWordWrap(true);
    // Each option group comes from the import_text helper with three items and the first checked,
    // so in an exclusive group checkedId stays within 0-2.
    esserModeBox_ = RadioGroup("rg_EsserMode", rg_EsserMode_, 3);
    cb_Steuerlinien_ = new QCheckBox;
    cb_Steuerlinien_->setObjectName(QStringLiteral("cb_Steuerlinien"));
    selectionBox_ = RadioGroup("rg_Selection", rg_Selection_, 3);
    auto* esser = new QVBoxLayout(pnl_Esser_);
    esser->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(esserIntro_), static_cast<QWidget*>(esserModeBox_),
                       static_cast<QWidget*>(cb_Steuerlinien_), static_cast<QWidget*>(selectionBox_)})
        esser->addWidget(w);

    pnl_Selection_ = new QWidget;
    pnl_Selection_->setObjectName(QStringLiteral("pnl_Selection"));
    separatorBox_ = RadioGroup("rg_Seperator", rg_Seperator_, 3);
    startRowLabel_ = new QLabel;
    edt_StartRow_ = new QSpinBox;
    edt_StartRow_->setObjectName(QStringLiteral("edt_StartRow"));
    edt_StartRow_->setRange(1, kStartRowMax);
    edt_StartRow_->setValue(1);
    startRowLabel_->setBuddy(edt_StartRow_);
    auto* startRow = new QHBoxLayout;
    startRow->addWidget(startRowLabel_);
    startRow->addWidget(edt_StartRow_);
    startRow->addStretch();
    auto* selection = new QVBoxLayout(pnl_Selection_);
    selection->setContentsMargins(0, 0, 0, 0);
    selection->addWidget(separatorBox_);
    selection->addLayout(startRow);

    auto* v = new QVBoxLayout(pnl_Option_);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pnl_Esser_);
    v->addWidget(pnl_Selection_);
    v->addStretch();
    // At least the usual width, so the preview keeps its place between sources, but never narrower
    // than the longest caption of the language.
    pnl_Option_->setMinimumWidth(430);
    // Fixed horizontally, the options keep their width when the dialog widens, and the preview
    // takes the extra space.
    pnl_Option_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return pnl_Option_;
}

void TForm_TextImport::Relabel(Lang lang) {
    lang_ = lang;
    setWindowTitle(Q(kWizardTitle, lang));
    model_->SetLang(lang);
    lv_Preview_->setAccessibleName(Q(kPreviewList, lang));
    Label(btn_PreView_, kPreview, lang);
    Label(btn_Cancel_, kCancel, lang);
    Label(btn_Ok_, kImport, lang);
    Label(esserIntro_, kEsserIntro, lang);
    Label(esserModeBox_, kTextModeGroup, lang);
    // The Esser modes, selections and separators share one loop because each group has three
    // items.
    for (int i = 0; i < 3; ++i) {
        Label(rg_EsserMode_->button(i), kTextModes[i], lang);
        rg_EsserMode_->button(i)->setToolTip(Q(kTextModeHint, lang));
        Label(rg_Selection_->button(i), kSelections[i], lang);
        Label(rg_Seperator_->button(i), kSeparators[i], lang);
    }
    Label(cb_Steuerlinien_, kControlLines, lang);
    cb_Steuerlinien_->setToolTip(Q(kControlLinesHint, lang));
    Label(selectionBox_, kSelectionGroup, lang);
    Label(separatorBox_, kSeparatorGroup, lang);
    Label(startRowLabel_, kStartRow, lang);
    // The spin box has no caption of its own, so it takes its label's accessible name.
    edt_StartRow_->setAccessibleName(startRowLabel_->accessibleName());
    // The count line depends on the language too.
    ShowCount();
}

void TForm_TextImport::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;  // the window coming back, not the wizard opening
    // Import stays disabled until a preview has run.
    btn_Ok_->setEnabled(false);
    model_->SetRows({});
    ShowCount();
    pnl_Option_->show();
    pnl_Esser_->hide();
    pnl_Selection_->show();
    // InfoOf gives the flags for the source the owner set.
    const ImportSourceInfo& info = InfoOf(source_);
    if (info.previewAtOpen) {
        pnl_Option_->hide();
        // After the window is up, so a question of the reader has the wizard behind it.
        QTimer::singleShot(0, this, &TForm_TextImport::LoadPreview);
    } else if (info.esserOptions) {
        pnl_Esser_->show();
        pnl_Selection_->hide();
    }
}

void TForm_TextImport::done(int r) {
    // Options are taken on accept and reject alike, so the public fields match the widgets after
    // every run.
    TakeOptions();
    QDialog::done(r);
}

void TForm_TextImport::TakeOptions() {
    FirstRow = edt_StartRow_->value();
    TextMode = static_cast<TTextMode>(rg_EsserMode_->checkedId());
    DataSelection = static_cast<TDataSelection>(rg_Selection_->checkedId());
    Esser_SteuerLinien = cb_Steuerlinien_->isChecked();
    // Esser files always use ';', whatever separator is checked; for other sources the separator
    // id indexes kDelimiters, e.g. id 2 gives a tab.
    delimiter = source_ == ImportSource::Esser ? ';' : kDelimiters[rg_Seperator_->checkedId()];
}

void TForm_TextImport::LoadPreview() {
    // Import is enabled even if reading yields no rows; Run then finds nothing imported and
    // returns false.
    btn_Ok_->setEnabled(true);
    // The old rows are dropped before reading, so the table is empty while the reader runs.
    model_->SetRows({});
    TakeOptions();
    TextImportOptions o;
    o.delimiter = delimiter;
    o.FirstRow = FirstRow;
    o.TextMode = TextMode;
    o.DataSelection = DataSelection;
    o.Esser_SteuerLinien = Esser_SteuerLinien;
    // Passes on the device capacity the owner set through SetMaxRows.
    o.maxRows = maxRows_;
    model_->SetRows(ReadImportFile(source_, FName.toStdString(), o, dialogs_, lang_));
    ShowCount();
}

const ImportRows& TForm_TextImport::PreviewRows() const { return model_->rows(); }

void TForm_TextImport::ShowCount() {
    // rowCount with an invalid parent counts the top-level rows, which are the previewed rows.
    const int n = model_->rowCount({});
    // E.g. 12 rows give "Count   12" in English through Fmt; zero uses the fixed kCountNone text.
    lbl_Anzahl_->setText(n == 0 ? Q(kCountNone, lang_) : QString::fromStdString(Fmt(kCount, lang_, n)));
    lbl_Anzahl_->setAccessibleName(lbl_Anzahl_->text().simplified());
}

}  // namespace qx::ui
