/*
 * Modal dialog for the PC port, the maximum speed and the transfer log flag; Ask runs Load, exec
 * and Chosen in that order. RefreshPorts reads the ports from lister_ or ListChoosablePorts, sorts
 * them by path and rebuilds a three-column model while keeping the port text typed or chosen.
 * UpdateExplanation runs after each text, list or typed change, shows what ExplanationOf says
 * about the current port and enables Save only for a non-empty port. SetOpenFailure and
 * SetAnsweringPort keep state that ExplanationOf and the bold list row read.
 */
#include "link/port_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "common/qt_seams.h"
#include "link/link_types.h"
#include "link/port_open_text.h"

namespace qx::ui {
namespace {

constexpr Text kCaption{"PC Schnittstelle konfigurieren", "Configure PC Interface"};
constexpr Text kSelectPort{"Schnittstelle wählen", "Select Interface"};
constexpr Text kMaxSpeed{"maximale Geschwindigkeit", "Maximum Speed"};
constexpr Text kLogTransfer{"Datentransfer protokollieren", "Log Data Transfer"};
constexpr Text kSave{"&Speichern", "&Save"};
constexpr Text kCancel{"&Abbrechen", "&Cancel"};
constexpr Text kExplanationName{"Hinweis zur Schnittstelle", "Note on the port"};
constexpr Text kAnswering{"Gerät an Adresse %d antwortet an dieser Schnittstelle",
                          "The device at address %d answers on this port"};
constexpr Text kAnsweringMark{"antwortet", "answers"};
// Columns of the port list: the path is what is chosen, the others say which adapter it is.
constexpr Text kColumns[] = {{"Schnittstelle", "Port"}, {"Adapter", "Adapter"}, {"Fester Name", "Stable name"}};

// Texts are stored as UTF-8 bytes, hence fromUtf8.
QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

}  // namespace

PortDialog::PortDialog(QWidget* parent, Lister lister)
    : QDialog(parent),
      lister_(std::move(lister)),
      model_(new QStandardItemModel(0, 3, this)),
      portLabel_(new QLabel(this)),
      port_(new QComboBox(this)),
      speedLabel_(new QLabel(this)),
      speed_(new QComboBox(this)),
      log_(new QCheckBox(this)),
      explanation_(new QLabel(this)),
      ok_(new QPushButton(this)),
      cancel_(new QPushButton(this)) {
    setObjectName("TForm_Com");
    port_->setObjectName("cbx_Com");
    speed_->setObjectName("cbx_Speed");
    log_->setObjectName("cb_Logfile");
    ok_->setObjectName("btn_OK");
    cancel_->setObjectName("btn_Cancel");
    explanation_->setObjectName("lbl_PortHint");

    // Editable, so that a port the system does not list (a pseudo-terminal) can be typed in.
    port_->setEditable(true);
    // A typed port is not added as a row, so the model holds only listed ports and ListedPorts
    // reports only those.
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setModel(model_);
    // The tree view shows all three columns in the drop-down, while the edit shows column 0, the
    // path.
    auto* view = new QTreeView(port_);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    port_->setView(view);
    port_->setModelColumn(0);
    port_->setMinimumContentsLength(28);
    // The list order matters: Load falls back to the last entry for an unknown speed.
    for (const auto& s : kSpeedList) speed_->addItem(QString::fromLatin1(s.data(), static_cast<int>(s.size())));
    explanation_->setWordWrap(true);
    explanation_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    explanation_->setMinimumWidth(420);
    explanation_->hide();
    ok_->setDefault(true);
    portLabel_->setBuddy(port_);
    speedLabel_->setBuddy(speed_);

    auto* form = new QFormLayout;
    form->addRow(portLabel_, port_);
    form->addRow(speedLabel_, speed_);
    form->addRow(log_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(explanation_);
    layout->addLayout(buttons);
    // A fixed size lets the dialog grow and shrink as the explanation appears and disappears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(port_, &QComboBox::editTextChanged, this, [this] { UpdateExplanation(); });
    ApplyTexts();
}

std::optional<InterfaceSettings> PortDialog::Ask(const InterfaceSettings& current) {
    Load(current);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return Chosen();
}

void PortDialog::Load(const InterfaceSettings& s) {
    ApplyTexts();
    // The port text is set before RefreshPorts, because RefreshPorts keeps the current text as the
    // chosen port.
    port_->setEditText(QString::fromStdString(s.ComPort));
    RefreshPorts();
    const int speed = speed_->findText(QString::fromStdString(s.MaxFlashSpeed));
    // A stored speed not in the list gives findText -1, so the last entry is chosen.
    speed_->setCurrentIndex(speed >= 0 ? speed : speed_->count() - 1);
    log_->setChecked(s.ComLogActive);
}

InterfaceSettings PortDialog::Chosen() const {
    InterfaceSettings s;
    s.ComPort = port_->currentText().trimmed().toStdString();
    // An empty or all-blank port falls back to kDefaultComPort.
    if (s.ComPort.empty()) s.ComPort = kDefaultComPort;
    s.MaxFlashSpeed = speed_->currentText().toStdString();
    s.ComLogActive = log_->isChecked();
    return s;
}

void PortDialog::PortsChanged() {
    // Queued onto the dialog's thread, so a port monitor may call this from its own thread.
    QMetaObject::invokeMethod(this, [this] { RefreshPorts(); }, Qt::QueuedConnection);
}

void PortDialog::RefreshPorts() {
    // Read before the rows are removed, because clearing the model changes the current text.
    const QString chosen = port_->currentText();
    ports_ = lister_ ? lister_() : ListChoosablePorts(lang_);
    // Stable, so ports NaturalLess counts as equal keep the lister's order.
    std::stable_sort(ports_.begin(), ports_.end(), [](const auto& a, const auto& b) { return NaturalLess(a.path, b.path); });
    {
        // Blocks editTextChanged while rows and text change; UpdateExplanation runs once at the
        // end instead.
        const QSignalBlocker block(port_);
        model_->removeRows(0, model_->rowCount());
        for (const auto& p : ports_) {
            QList<QStandardItem*> row;
            // An empty answeringPort_ means no device answered, so no row is marked.
            const bool answering = !answeringPort_.empty() && p.path == answeringPort_;
            const std::string description =
                answering ? p.description + (p.description.empty() ? "" : ", ") + kAnsweringMark.in(lang_) : p.description;
            for (const std::string* field : {&p.path, &description, &p.byIdPath}) {
                auto* item = new QStandardItem(QString::fromStdString(*field));
                // Every cell's tooltip shows the stable name when there is one, otherwise the
                // path.
                item->setToolTip(QString::fromStdString(p.byIdPath.empty() ? p.path : p.byIdPath));
                item->setEditable(false);
                if (answering) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                }
                row.append(item);
            }
            model_->appendRow(row);
        }
        // findText gives -1 for a port not listed, leaving no row selected, and setEditText then
        // puts the typed text back.
        port_->setCurrentIndex(port_->findText(chosen));
        port_->setEditText(chosen);
    }
    // The drop-down shows adapter and stable name beside the path: as wide as its columns need.
    auto* view = static_cast<QTreeView*>(port_->view());
    for (int c = 0; c < model_->columnCount(); ++c) view->resizeColumnToContents(c);
    // Widens the drop-down to the columns' full length plus the frame on both sides.
    view->setMinimumWidth(view->header()->length() + 2 * view->frameWidth());
    UpdateExplanation();
}

void PortDialog::SetOpenFailure(const std::string& port, const PortOpenResult& failure) {
    failedPort_ = port;
    failure_ = failure;
    UpdateExplanation();
}

void PortDialog::SetAnsweringPort(const std::string& port, int address) {
    answeringPort_ = port;
    answeringAddress_ = address;
    RefreshPorts();
}

void PortDialog::SetLanguage(Lang lang) {
    lang_ = lang;
    ApplyTexts();
}

void PortDialog::ApplyTexts() {
    setWindowTitle(Q(kCaption, lang_));
    setAccessibleName(windowTitle());
    portLabel_->setText(Q(kSelectPort, lang_));
    speedLabel_->setText(Q(kMaxSpeed, lang_));
    log_->setText(Q(kLogTransfer, lang_));
    ok_->setText(Q(kSave, lang_));
    cancel_->setText(Q(kCancel, lang_));
    port_->setAccessibleName(portLabel_->text());
    speed_->setAccessibleName(speedLabel_->text());
    log_->setAccessibleName(log_->text());
    ok_->setAccessibleName(ok_->text().remove(QLatin1Char('&')));
    cancel_->setAccessibleName(cancel_->text().remove(QLatin1Char('&')));
    explanation_->setAccessibleName(Q(kExplanationName, lang_));
    for (int c = 0; c < model_->columnCount(); ++c) model_->setHeaderData(c, Qt::Horizontal, Q(kColumns[c], lang_));
    UpdateExplanation();
}

std::string PortDialog::ExplanationOf(const std::string& port) const {
    if (port.empty()) return {};
    const auto listed = std::find_if(ports_.begin(), ports_.end(), [&](const auto& p) { return p.path == port; });
    // A listed port without access is explained as a denied permission with the device file's
    // group; this wins over a recorded open failure.
    if (listed != ports_.end() && !listed->accessible) {
        PortOpenResult denied{PortOpenError::PermissionDenied, {}, QFileInfo(QString::fromStdString(port)).group().toStdString()};
        return PortOpenErrorText(denied, port, lang_);
    }
    // A recorded failure is explained only while the same port is chosen.
    if (port == failedPort_ && !failure_.ok()) return PortOpenErrorText(failure_, port, lang_);
    // A port neither listed nor present as a file is explained as not found.
    if (listed == ports_.end() && !QFileInfo::exists(QString::fromStdString(port)))
        return PortOpenErrorText({PortOpenError::NotFound, {}, {}}, port, lang_);
    if (port == answeringPort_) return Fmt(kAnswering, lang_, answeringAddress_);
    return {};
}

void PortDialog::UpdateExplanation() {
    const std::string port = port_->currentText().trimmed().toStdString();
    const QString text = FromCore(ExplanationOf(port));
    explanation_->setText(text);
    explanation_->setVisible(!text.isEmpty());
    // Save follows the trimmed text, so blanks alone keep it disabled.
    ok_->setEnabled(!port.empty());
}

std::vector<std::string> PortDialog::ListedPorts() const {
    std::vector<std::string> out;
    // Column 0 holds the path.
    for (int r = 0; r < model_->rowCount(); ++r) out.push_back(model_->item(r, 0)->text().toStdString());
    return out;
}

QString PortDialog::Explanation() const { return explanation_->text(); }

}  // namespace qx::ui
