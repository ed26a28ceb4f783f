/*
 * Shows either the target device's pending messages or its system events in one table dialog,
 * chosen by Kind. The constructor takes names, title and sortability from the matching KindSpec,
 * and MakeRows builds a Rows<8> or Rows<3> model for it. Read asks that model to run a job on the
 * operation runner; the job's rows come back on the GUI thread, replace the model's rows and lead
 * to ShowRead, which re-applies the last sort, updates the count and the incomplete warning and
 * emits readFinished. Relabel rewrites every caption and the model's headers, and AskAndSave
 * writes the model's CSV through the save dialog.
 */
#include "trace/device_log_window.h"

#include <QAbstractTableModel>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <array>
#include <vector>

#include "common/qt_seams.h"
#include "link/link_context.h"
#include "link/transfers/device_logs.h"
#include "link/transfers/operation_runner.h"
#include "link/transfers/transfer_messages.h"
#include "seams/user_dialogs.h"
#include "trace/save_file.h"

namespace qx::ui {

namespace {

constexpr Text kCount{"Anzahl gelesener Meldungen", "Number of Messages Read"};
constexpr Text kRead{"&Lesen", "&Read"};
constexpr Text kSave{"&Speichern", "&Save"};
constexpr Text kExit{"S&chließen", "E&xit"};
constexpr Text kOverwrite{"ACHTUNG  Datei %s überschreiben ?", "WARNING  Overwrite file %s?"};
// The %d is filled from the model's row count in ShowComplete, so it tells how many rows arrived
// before the read stopped.
constexpr Text kIncomplete{"WRN9243 Liste unvollständig: %d gelesen, dann brach das Lesen ab. Bitte noch einmal lesen.",
                           "WRN9243 List incomplete: %d read, then the read stopped. Please read again."};

// The element count of this array fixes N for the messages model, so it must match the MessageRow
// that the Rows<8> ReadInto and Csv take.
constexpr Text kMessageColumns[] = {{"Gruppe", "Group"}, {"Melder", "Detector"}, {"Status", "Status"},
                                    {"Text1", "Text1"},  {"Text2", "Text2"},     {"Text3", "Text3"},
                                    {"Quelle", "Source"}, {"VEXO Status", "VEXO Status"}};
constexpr Text kEventColumns[] = {{"Zeit", "Time"}, {"Ereignis", "Event"}, {"Index", "Index"}};

// What tells the two kinds apart.
struct KindSpec {
    const char* objectName;
    const char* tableName;
    Text title;
    Text filter;
    bool sortable;
};
// Spec indexes this by the Kind's enum value, so the entries must stay in the order Messages,
// SysEvents.
constexpr KindSpec kKinds[] = {
    {"TForm_ReadMsg", "lv_Messages", {"Anstehende Meldungen auslesen", "Read Pending Messages"},
     {"Meldungen", "Messages"}, false},
    {"TForm_ReadSysEvents", "lv_SysEvents", {"System Meldungen anzeigen", "Display System Messages"},
     {"SystemEreignisse", "SystemEvents"}, true},
};
const KindSpec& Spec(DeviceLogWindow::Kind k) { return kKinds[static_cast<int>(k)]; }

QString T(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

}  // namespace

// The rows of one kind of list as the table shows them.
class LogRowsModel : public QAbstractTableModel {
public:
    // Reads as a job on the link worker; `done(ok)` on this thread once the rows are in. False when the
    // job could not be queued.
    virtual bool StartRead(DeviceLogWindow::Seams& s, int devAdr, std::function<void(bool)> done) = 0;
    virtual std::string Csv() const = 0;
    virtual void Sort(int column, bool ascending) = 0;
    // headerData reads lang_ on each call, so announcing every horizontal section as changed makes
    // the view fetch all headers again in the new language.
    void SetLang(Lang l) {
        lang_ = l;
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

protected:
    Lang lang_ = Lang::De;
};

namespace {

// Only N = 8 and N = 3 have ReadInto and Csv specialisations below, so these are the only column
// counts that link.
template <std::size_t N>
class Rows : public LogRowsModel {
public:
    using Row = std::array<std::string, N>;
    explicit Rows(const Text (&headers)[N]) : headers_(headers) {}

    // A flat table: a valid parent has no children, so only the root reports rows and columns.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(N); }
    QVariant data(const QModelIndex& i, int role) const override {
        // Only display text is served; every other role gets an empty QVariant.
        if (role != Qt::DisplayRole || !i.isValid()) return {};
        return QString::fromStdString(rows_[static_cast<std::size_t>(i.row())][static_cast<std::size_t>(i.column())]);
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(N)) return {};
        return T(headers_[section], lang_);
    }
    // The job fills its own Result and never touches rows_, so the rows change only in the
    // completion lambda, inside a model reset.
    bool StartRead(DeviceLogWindow::Seams& s, int devAdr, std::function<void(bool)> done) override {
        struct Result {
            bool ok = false;
            std::vector<Row> rows;
        };
        // If the model is destroyed before the job ends, the completion sees a null pointer and
        // does nothing, and done is not called.
        QPointer<Rows> self(this);
        return s.runner.Submit<Result>(
            [devAdr, lookup = s.eventTexts](TransferEnv& env, Progress* p) {
                Result r;
                r.ok = ReadInto(DeviceLogs(env), r.rows, devAdr, p, lookup);
                return r;
            },
            [self, done = std::move(done)](Result r) {
                if (!self) return;
                self->beginResetModel();
                self->rows_ = std::move(r.rows);
                self->endResetModel();
                // The rows are kept even when ok is false; the window then marks the list
                // incomplete instead of dropping what came.
                done(r.ok);
            },
            OperationRunner::WhenBusy::Queue);
    }
    std::string Csv() const override;
    // The rows are reordered in place with the same count, so a layout change rather than a reset
    // keeps the view's selection and scroll state.
    void Sort(int column, bool ascending) override {
        emit layoutAboutToBeChanged();
        SortRows(rows_, static_cast<std::size_t>(column), ascending);
        emit layoutChanged();
    }

private:
    static bool ReadInto(DeviceLogs logs, std::vector<Row>& rows, int devAdr, Progress* p,
                         const blocks::EventTextLookup& lookup);
    // Refers to one of the namespace-level header arrays, which live as long as the program.
    const Text (&headers_)[N];
    std::vector<Row> rows_;
};

template <>
bool Rows<8>::ReadInto(DeviceLogs logs, std::vector<MessageRow>& rows, int devAdr, Progress* p,
                       const blocks::EventTextLookup&) {
    return logs.ReadMessages(rows, devAdr, p);
}
template <>
bool Rows<3>::ReadInto(DeviceLogs logs, std::vector<SysEventRow>& rows, int devAdr, Progress* p,
                       const blocks::EventTextLookup& lookup) {
    return logs.ReadSysEvents(rows, devAdr, p, lookup);
}
template <>
std::string Rows<8>::Csv() const { return MessagesCsv(rows_); }
template <>
std::string Rows<3>::Csv() const { return SysEventsCsv(rows_); }

// Any Kind other than Messages gets the three-column system events model.
std::unique_ptr<LogRowsModel> MakeRows(DeviceLogWindow::Kind k) {
    if (k == DeviceLogWindow::Kind::Messages) return std::make_unique<Rows<8>>(kMessageColumns);
    return std::make_unique<Rows<3>>(kEventColumns);
}

}  // namespace

DeviceLogWindow::DeviceLogWindow(Kind kind, Seams seams, Lang lang, QWidget* parent)
    : QDialog(parent), kind_(kind), seams_(std::move(seams)), lang_(lang), rows_(MakeRows(kind)) {
    setObjectName(QString::fromLatin1(Spec(kind).objectName));
    table_ = new QTableView;
    table_->setObjectName(QString::fromLatin1(Spec(kind).tableName));
    table_->setModel(rows_.get());
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // Only the sortable kind reacts to header clicks; pending messages stay in the order the
    // device sent them.
    if (Spec(kind).sortable)
        connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { SortBy(c); });
    countLabel_ = new QLabel;
    count_ = new QLineEdit(QStringLiteral("0"));
    count_->setObjectName(QStringLiteral("edt_Anzahl"));
    count_->setReadOnly(true);
    count_->setMaximumWidth(80);
    // Stays hidden until a read ends without the device closing its list.
    incomplete_ = new QLabel;
    incomplete_->setObjectName(QStringLiteral("lbl_Incomplete"));
    incomplete_->setTextFormat(Qt::PlainText);
    incomplete_->setStyleSheet(QStringLiteral("color: #b00000;"));
    incomplete_->hide();
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lbl_Status"));
    status_->setTextFormat(Qt::PlainText);
    status_->hide();
    read_ = new QPushButton;
    read_->setObjectName(QStringLiteral("btn_Start"));
    save_ = new QPushButton;
    save_->setObjectName(QStringLiteral("btn_Save"));
    exit_ = new QPushButton;
    exit_->setObjectName(QStringLiteral("btn_Exit"));
    connect(read_, &QPushButton::clicked, this, [this] { Read(); });
    connect(save_, &QPushButton::clicked, this, [this] { AskAndSave(); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(countLabel_);
    bottom->addWidget(count_);
    bottom->addWidget(incomplete_, 1);
    bottom->addWidget(status_, 1);
    bottom->addStretch();
    for (QPushButton* b : {read_, save_, exit_}) bottom->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(bottom);
    // Wider for the eight message columns than for the three event columns.
    resize(kind == Kind::Messages ? 1000 : 760, 480);
    // Sets every caption, including the incomplete warning through ShowComplete(complete_).
    Relabel(lang);
}

DeviceLogWindow::~DeviceLogWindow() = default;

// Reuses a window of the same kind among the parent's direct children, so each parent has at most
// one per kind; a reused window keeps its own Seams and the ones passed in are dropped. Without a
// parent a new window is always built.
DeviceLogWindow* DeviceLogWindow::Show(Kind kind, Seams seams, Lang lang, QWidget* parent) {
    DeviceLogWindow* w = nullptr;
    if (parent)
        for (auto* c : parent->findChildren<DeviceLogWindow*>(QString(), Qt::FindDirectChildrenOnly))
            if (c->kind() == kind) w = c;
    if (!w) {
        w = new DeviceLogWindow(kind, std::move(seams), lang, parent);
        // Closing destroys the window, so the next Show builds a fresh one.
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->Relabel(lang);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void DeviceLogWindow::Relabel(Lang lang) {
    lang_ = lang;
    rows_->SetLang(lang);
    setWindowTitle(T(Spec(kind_).title, lang));
    countLabel_->setText(T(kCount, lang));
    count_->setAccessibleName(countLabel_->text());
    read_->setText(T(kRead, lang));
    save_->setText(T(kSave, lang));
    exit_->setText(T(kExit, lang));
    // Accessible names are the captions without the mnemonic marker, e.g. "&Read" becomes "Read".
    for (QPushButton* b : {read_, save_, exit_}) b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    table_->setAccessibleName(windowTitle());
    // Rebuilds the warning text so it follows the new language while keeping its shown or hidden
    // state.
    ShowComplete(complete_);
}

void DeviceLogWindow::ShowComplete(bool complete) {
    complete_ = complete;
    incomplete_->setText(complete ? QString() : QString::fromStdString(Fmt(kIncomplete, lang_, rows_->rowCount())));
    incomplete_->setAccessibleName(incomplete_->text());
    incomplete_->setVisible(!complete);
}

void DeviceLogWindow::Read() {
    // A second click while a job is pending is ignored.
    if (running_) return;
    count_->setText(QStringLiteral("0"));
    ShowComplete(true);
    // When the runner is busy the job will queue, so the status line says the window waits.
    SetRunning(true, seams_.runner.Busy());
    // A read that stopped keeps what came: the list says it is incomplete.
    if (!rows_->StartRead(seams_, seams_.link.TargetDevAdr.load(), [this](bool ok) { ShowRead(ok); })) {
        // The job could not be queued: unlock the buttons and report failure at once.
        SetRunning(false, false);
        emit readFinished(false);
    }
}

void DeviceLogWindow::ShowRead(bool ok) {
    SetRunning(false, false);
    // A new read shows in the order the user last chose; before any click that is column 0
    // ascending.
    if (Spec(kind_).sortable) rows_->Sort(sortColumn_, sortAscending_);
    table_->resizeColumnsToContents();
    count_->setText(QString::number(rows_->rowCount()));
    ShowComplete(ok);
    emit readFinished(ok);
}

void DeviceLogWindow::SetRunning(bool running, bool waits) {
    running_ = running;
    // Read and Save stay disabled until the job's completion, so neither a second read nor a save
    // can start meanwhile.
    read_->setEnabled(!running);
    save_->setEnabled(!running);
    status_->setText(waits ? T(transfertext::kInf9277, lang_) : QString());
    status_->setAccessibleName(status_->text());
    status_->setVisible(waits);
}

void DeviceLogWindow::SortBy(int column) {
    // Starting at column 0 ascending, a click on column 0 gives descending, a second click
    // ascending again, and a click on column 2 then starts it ascending.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    rows_->Sort(column, sortAscending_);
}

// Returns what SaveBytes returns; the header says a failed write is reported to the user.
bool DeviceLogWindow::SaveTo(const QString& path) { return SaveBytes(seams_.dialogs, lang_, path, rows_->Csv()); }

void DeviceLogWindow::AskAndSave() {
    const QString base = QString::fromStdString(seams_.dataFolder);
    // dataFolder is joined to the subfolder name directly, so it needs a trailing path separator
    // for "Daten" to be found; otherwise the dialog starts in dataFolder itself.
    const QString folder = QDir(base + QStringLiteral("Daten")).exists() ? base + QStringLiteral("Daten") : base;
    // The dialog's title is the save button's caption without the ampersand; the filter reads e.g.
    // "Messages (*.csv)", the default suffix is csv and kOverwrite is asked before replacing a
    // file.
    const QString path = AskSavePath(this, seams_.dialogs, lang_,
                                     {save_->accessibleName(), folder, QString(),
                                      T(Spec(kind_).filter, lang_) + QStringLiteral(" (*.csv)"), QStringLiteral("csv"),
                                      kOverwrite});
    // An empty path means the user cancelled.
    if (!path.isEmpty()) SaveTo(path);
}

QAbstractItemModel& DeviceLogWindow::model() { return *rows_; }
QString DeviceLogWindow::countText() const { return count_->text(); }
QString DeviceLogWindow::status() const { return status_->text(); }

}  // namespace qx::ui
