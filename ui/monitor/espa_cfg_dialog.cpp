/*
 * Presents a modal form of five labelled combo boxes (port, speed, data bits, parity, stop bits)
 * with Save and Cancel buttons. Ask calls Load, which presets the boxes from the given settings
 * and reads the port list again through the lister. Ask then runs the dialog modally and returns
 * Chosen only when Save accepts it. The port box shows a three-column table from ports_ but stays
 * editable, so a path that is not listed can be typed in. Captions follow lang_ and are applied
 * again by SetLanguage and by each Load.
 */
#include "monitor/espa_cfg_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "monitor/espa_monitor_ports.h"
#include "monitor/monitor_texts.h"

namespace qx::ui {

using namespace montext;

namespace {

// Looks up the caption for language l and converts its UTF-8 bytes to a QString.
QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

// Appends each C string of the list as an item, in list order; any range of const char* works.
template <typename List>
void Fill(QComboBox* box, const List& values) {
    for (const char* v : values) box->addItem(QString::fromUtf8(v));
}

// Selects the item whose text matches exactly; an unknown value makes findText return -1, which
// leaves the previous selection in place.
void Select(QComboBox* box, const std::string& value) {
    const int i = box->findText(QString::fromStdString(value));
    if (i >= 0) box->setCurrentIndex(i);
}

}  // namespace

// The port model and every widget are children of the dialog, so Qt deletes them with it; the
// model starts with no rows and three columns.
EspaCfgDialog::EspaCfgDialog(UserDialogs& messages, Lister lister, QWidget* parent)
    : QDialog(parent),
      messages_(messages),
      lister_(std::move(lister)),
      ports_(new QStandardItemModel(0, 3, this)),
      cbx_Com(new QComboBox(this)),
      cbx_baudrate(new QComboBox(this)),
      cbx_DataBits(new QComboBox(this)),
      cbx_Parity(new QComboBox(this)),
      cbx_StopBits(new QComboBox(this)),
      btn_Save(new QPushButton(this)),
      btn_Cancel(new QPushButton(this)) {
    setObjectName(QStringLiteral("TFEspaCfg"));
    // Pairs each box with its object name; the loop gives each box a form row whose label is its
    // buddy, so the label's accelerator focuses the box.
    const std::pair<QComboBox*, const char*> named[] = {{cbx_Com, "cbx_Com"},
                                                        {cbx_baudrate, "cbx_baudrate"},
                                                        {cbx_DataBits, "cbx_DataBits"},
                                                        {cbx_Parity, "cbx_Parity"},
                                                        {cbx_StopBits, "cbx_StopBits"}};
    auto* form = new QFormLayout;
    // The count 5 must agree with named, labels_ and the two arrays in ApplyTexts.
    for (int i = 0; i < 5; ++i) {
        named[i].first->setObjectName(QString::fromLatin1(named[i].second));
        labels_[i] = new QLabel(this);
        labels_[i]->setBuddy(named[i].first);
        form->addRow(labels_[i], named[i].first);
    }
    btn_Save->setObjectName(QStringLiteral("btn_Save"));
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));

    // Editable, so that a port the system does not list can be typed in.
    cbx_Com->setEditable(true);
    // Typed text is never added as a model row, so ports_ holds only listed ports and a typed path
    // lives only in the edit text that Chosen reads.
    cbx_Com->setInsertPolicy(QComboBox::NoInsert);
    cbx_Com->setModel(ports_);
    // The popup is a flat table showing all three model columns, while the closed box shows column
    // 0, the path.
    auto* view = new QTreeView(cbx_Com);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cbx_Com->setView(view);
    cbx_Com->setMinimumContentsLength(24);
    Fill(cbx_baudrate, kEspaBaudrates);
    Fill(cbx_DataBits, kEspaDataBits);
    Fill(cbx_Parity, kEspaParities);
    Fill(cbx_StopBits, kEspaStopBits);

    // Makes Enter accept the dialog.
    btn_Save->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Save);
    buttons->addWidget(btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btn_Save, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Called here so the labels have text before the first Load.
    ApplyTexts();
}

// Loading first means each opening shows a fresh port list; exec blocks until Save accepts or
// Cancel, Escape or closing rejects.
std::optional<EspaMonitorSettings> EspaCfgDialog::Ask(const EspaMonitorSettings& current) {
    Load(current);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Chosen();
}

// current_ is kept so Chosen can return it with only the shown fields changed.
void EspaCfgDialog::Load(const EspaMonitorSettings& current) {
    current_ = current;
    ApplyTexts();
    FillPorts(current.comPort);
    Select(cbx_baudrate, current.baudrate);
    Select(cbx_DataBits, current.databits);
    Select(cbx_Parity, current.parity);
    Select(cbx_StopBits, current.stopbits);
}

// A null lister yields an empty list. When EspaMonitorPorts reports a fallback, the warning is
// shown before the rows are rebuilt as three read-only cells each.
void EspaCfgDialog::FillPorts(const std::string& current) {
    const EspaMonitorPortChoice choice = EspaMonitorPorts(lister_ ? lister_() : std::vector<SerialPortInfo>{}, current);
    if (choice.fallback) messages_.Warning(kEspaNoPortsWarning.in(lang_));
    ports_->removeRows(0, ports_->rowCount());
    for (const SerialPortInfo& p : choice.ports) {
        QList<QStandardItem*> row;
        for (const std::string* field : {&p.path, &p.description, &p.byIdPath}) {
            auto* item = new QStandardItem(QString::fromStdString(*field));
            item->setEditable(false);
            row.append(item);
        }
        ports_->appendRow(row);
    }
    const QString wanted = QString::fromStdString(current);
    // findText returns -1 for an unlisted path, which clears the selection; setEditText then still
    // shows the wanted path in the box.
    cbx_Com->setCurrentIndex(cbx_Com->findText(wanted));
    cbx_Com->setEditText(wanted);
    auto* view = static_cast<QTreeView*>(cbx_Com->view());
    // Widens every column to its content, then makes the popup at least header length plus two
    // frame widths, e.g. 500 + 2 × 1 = 502 pixels, so no column is cut.
    for (int c = 0; c < ports_->columnCount(); ++c) view->resizeColumnToContents(c);
    view->setMinimumWidth(view->header()->length() + 2 * view->frameWidth());
}

EspaMonitorSettings EspaCfgDialog::Chosen() const {
    EspaMonitorSettings s = current_;
    // Blank or whitespace-only text keeps the loaded port; the other fields take the current text
    // as shown.
    const std::string port = cbx_Com->currentText().trimmed().toStdString();
    if (!port.empty()) s.comPort = port;
    s.baudrate = cbx_baudrate->currentText().toStdString();
    s.databits = cbx_DataBits->currentText().toStdString();
    s.parity = cbx_Parity->currentText().toStdString();
    s.stopbits = cbx_StopBits->currentText().toStdString();
    return s;
}

void EspaCfgDialog::SetLanguage(Lang lang) {
    lang_ = lang;
    ApplyTexts();
}

void EspaCfgDialog::ApplyTexts() {
    setWindowTitle(Q(kCfgTitle, lang_));
    const Text* names[] = {&kCfgPort, &kCfgBaud, &kCfgDataBits, &kCfgParity, &kCfgStopBits};
    QComboBox* boxes[] = {cbx_Com, cbx_baudrate, cbx_DataBits, cbx_Parity, cbx_StopBits};
    for (int i = 0; i < 5; ++i) {
        labels_[i]->setText(Q(*names[i], lang_));
        boxes[i]->setAccessibleName(labels_[i]->text());
    }
    ports_->setHorizontalHeaderLabels({Q(kCfgColumns[0], lang_), Q(kCfgColumns[1], lang_), Q(kCfgColumns[2], lang_)});
    btn_Save->setText(Q(kCfgSave, lang_));
    btn_Cancel->setText(Q(kCfgCancel, lang_));
    // Accessible names drop the accelerator mark, so "&Sichern" becomes "Sichern".
    for (QPushButton* b : {btn_Save, btn_Cancel}) b->setAccessibleName(b->text().remove(QLatin1Char('&')));
}

std::vector<std::string> EspaCfgDialog::ListedPorts() const {
    std::vector<std::string> out;
    // Reads column 0, the port path, of each row.
    for (int r = 0; r < ports_->rowCount(); ++r) out.push_back(ports_->item(r, 0)->text().toStdString());
    return out;
}

}  // namespace qx::ui
