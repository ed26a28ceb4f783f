/*
 * A dialog that runs a debug session on the device through the link worker and shows its lines.
 * Start() builds a DebugSession from the ticked options and posts its job to the worker. The job's
 * lines and its end flag go into a DebugLines shared under a mutex. A 50 ms timer calls Flush() on
 * the GUI thread, which moves those lines into the text box, updates the count and, with the
 * communication window option ticked, feeds bus reports to a BusStatusView. Stop() only asks the
 * job to end; the window goes back to idle when Flush() sees the end flag. The Tabs() table fixes
 * the order of the check boxes for building, labelling, reading and setting them.
 */
#include "trace/debug_window.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>

#include "link/link_worker.h"
#include "link/transfers/transfer_messages.h"
#include "seams/user_dialogs.h"
#include "trace/bus_status_view.h"
#include "trace/debug_session.h"
#include "trace/save_file.h"

namespace qx::ui {

// Lines of the running session, handed over from the worker.
struct DebugLines {
    // Guards pending and ended between the worker thread and Flush.
    std::mutex mu;
    // Filled by the session's line callback on the worker thread, and swapped out whole by Flush.
    std::vector<std::string> pending;
    // Set after the job returns, under the same lock as pending, so by the time Flush sees it
    // every line of the job is already in pending.
    bool ended = false;
    // Also reaches a session whose job has not begun yet (the worker's stop only reaches a running one).
    std::atomic<bool> stop{false};
};

namespace {

constexpr Text kTitle{"FAT  Debug Informationen", "FAT Debug Information"};
constexpr Text kCount{"Zeilenanzahl", "Number of Lines"};
constexpr Text kOptions{" Debug Optionen ", " Debug Options "};
constexpr Text kSpeed{"  Debug mit maximal Geschwindigkeit", "  Debug at Maximum Speed"};
constexpr Text kSpeedHint{"Nach einem Neustart des Geräts während des Debuggens fällt die Leitung auf 19200 Baud zurück",
                          "After a restart of the device during debugging the line falls back to 19200 baud"};
constexpr Text kStart{"&Start", "&Start"};
constexpr Text kStop{"S&topp", "S&top"};
constexpr Text kExit{"Sc&hließen", "E&xit"};
constexpr Text kSave{"S&peichern", "S&ave"};
constexpr Text kClear{"&Löschen", "&Clear"};
constexpr Text kHelp{"&Hilfe", "&Help"};
constexpr Text kSaveAsk{"Debug Daten speichern ?", "Save debug data?"};
constexpr Text kOverwrite{"Datei %s überschreiben", "Overwrite file %s"};
constexpr Text kWarn{"  Warnungen", "  Warnings"};
constexpr Text kInfoLong{"  Informationen", "  Information"};
constexpr Text kInfo{"  Info", "  Info"};
constexpr Text kDebug{"  Debug", "  Debug"};

struct Box {
    const char* name;
    Text caption;
    // A pointer to a member, so one table can read and write each DebugCheckBoxes field.
    bool DebugCheckBoxes::*flag;
};
struct Tab {
    Text caption;
    Text heading;
    std::vector<Box> boxes;
};
// The order of tabs and boxes here is the index order of boxes_ and headings_. The constructor,
// Relabel, Boxes, SetBoxes and MarkTabs all walk it the same way, so reordering an entry moves it
// everywhere at once.
const std::vector<Tab>& Tabs() {
    using B = DebugCheckBoxes;
    static const std::vector<Tab> tabs = {
        {{"Meldungen", "Messages"},
         {"Meldungsverarbeitung ", "Message Processing"},
         {{"cbx_Msg_Meldung", {" Meldungen ", " Messages "}, &B::Msg_Meldung},
          {"cbx_Msg_Dbg", {" Meldungs Verlauf", " Message History"}, &B::Msg_Dbg},
          {"cbx_Msg_2VEXO", {" Meldungen an den VEXO Bus", " Messages to the VEXO Bus"}, &B::Msg_2VEXO}}},
        {{"BMZ", "FACP"},
         {"BMZ Schnittstelle", "FACP Interface"},
         {{"cbx_BMZ_Warn", kWarn, &B::BMZ_Warn}, {"cbx_BMZ_Info", kInfoLong, &B::BMZ_Info},
          {"cbx_BMZ_Debug", kDebug, &B::BMZ_Debug}}},
        {{"Extern", "External"},
         {"ESPA  /  Lumaport", "ESPA / Lumaport"},
         {{"cbx_Ext_Warn", kWarn, &B::Ext_Warn}, {"cbx_Ext_Info", kInfoLong, &B::Ext_Info},
          {"cbx_Ext_Debug", kDebug, &B::Ext_Debug}}},
        {{"VEXO", "VEXO"},
         {"VEXO Bus", "VEXO Bus"},
         {{"cbx_Vexo_Warn", kWarn, &B::Vexo_Warn}, {"cbx_Vexo_Info", kInfoLong, &B::Vexo_Info},
          {"cbx_Vexo_Dbg", kDebug, &B::Vexo_Dbg},
          {"cbx_Vexo_Data", {"  Kommunikations Fenster", "  Communication Window"}, &B::Vexo_Data}}},
        {{"Sensor", "Sensor"},
         {"Geräte Sensoren  ", "Device Sensors"},
         {{"cbx_Sensor_Warn", kWarn, &B::Sensor_Warn}, {"cbx_Sensor_Info", kInfo, &B::Sensor_Info},
          {"cbx_Sensor_Debug", kDebug, &B::Sensor_Debug}}},
        {{"Intern", "Internal"},
         {"Interne Daten  ", "Internal Data  "},
         {{"cbx_Intern_Warn", kWarn, &B::Intern_Warn}, {"cbx_Intern_Info", kInfo, &B::Intern_Info},
          {"cbx_Intern_Dbg", kDebug, &B::Intern_Dbg}}},
    };
    return tabs;
}

QString T(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

QPushButton* Button(const char* name) {
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

DebugWindow::DebugWindow(LinkWorker& worker, UserDialogs& dialogs, std::string dataFolder, Lang lang, QWidget* parent)
    : QDialog(parent), worker_(worker), dialogs_(dialogs), dataFolder_(std::move(dataFolder)), lang_(lang),
      lines_(std::make_shared<DebugLines>()) {
    setObjectName(QStringLiteral("TForm_Debug"));
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("pg_Control"));
    tabs_->tabBar()->setUsesScrollButtons(false);  // all six areas in view
    for (const Tab& t : Tabs()) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        auto* heading = new QLabel;
        heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
        headings_.push_back(heading);
        v->addWidget(heading);
        for (const Box& b : t.boxes) {
            auto* c = new QCheckBox;
            c->setObjectName(QString::fromLatin1(b.name));
            // Each toggle recolours the tab captions.
            connect(c, &QCheckBox::toggled, this, [this] { MarkTabs(); });
            boxes_.push_back(c);
            v->addWidget(c);
        }
        v->addStretch();
        tabs_->addTab(page, QString());
    }
    speed_ = new QCheckBox;
    speed_->setObjectName(QStringLiteral("cbx_Speed"));
    options_ = new QGroupBox;
    options_->setObjectName(QStringLiteral("gb_Debug"));
    auto* og = new QVBoxLayout(options_);
    og->addWidget(tabs_);
    og->addWidget(speed_);

    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("mem_Debug"));
    memo_->setReadOnly(true);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Once kMaxLines is reached, the oldest lines leave the top of the box.
    memo_->setMaximumBlockCount(kMaxLines);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    countLabel_ = new QLabel;
    countLabel_->setObjectName(QStringLiteral("lbl_Dbg_Count"));
    count_ = new QLabel(QStringLiteral("0"));
    count_->setObjectName(QStringLiteral("lblMsgCount"));
    start_ = Button("btn_Start");
    stop_ = Button("btn_Stop");
    save_ = Button("btn_Save");
    clear_ = Button("btn_Clear");
    help_ = Button("btn_Help");
    exit_ = Button("btn_exit");
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(save_, &QPushButton::clicked, this, [this] { AskAndSave(); });
    connect(clear_, &QPushButton::clicked, this, [this] { Clear(); });
    // The owner connects this signal to its help topic handler.
    connect(help_, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);

    auto* side = new QVBoxLayout;
    side->addWidget(options_);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(countLabel_);
    countRow->addWidget(count_);
    countRow->addStretch();
    side->addLayout(countRow);
    for (QPushButton* b : {start_, stop_, save_, clear_, help_, exit_}) side->addWidget(b);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(memo_, 1);
    layout->addLayout(side);

    flush_ = new QTimer(this);
    // Lines reach the box in batches every 50 ms instead of one by one.
    flush_->setInterval(50);
    connect(flush_, &QTimer::timeout, this, [this] { Flush(); });
    resize(980, 560);
    Relabel(lang);
    // The window starts idle: Start enabled, Stop disabled.
    ShowRunning(false);
}

DebugWindow::~DebugWindow() {
    // The worker's job keeps the session and its lines; it only has to be told to end.
    Stop();
}

DebugWindow* DebugWindow::Show(LinkWorker& worker, UserDialogs& dialogs, std::string dataFolder, Lang lang,
                               QWidget* parent) {
    // An open window is reused. Only a new one gets WA_DeleteOnClose, so closing deletes it and
    // the next Show builds a fresh one.
    auto* w = parent ? parent->findChild<DebugWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = new DebugWindow(worker, dialogs, std::move(dataFolder), lang, parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->Relabel(lang);
    w->show();
    w->raise();
    return w;
}

void DebugWindow::Relabel(Lang lang) {
    lang_ = lang;
    setWindowTitle(T(kTitle, lang));
    std::size_t box = 0;
    for (std::size_t i = 0; i < Tabs().size(); ++i) {
        const Tab& t = Tabs()[i];
        tabs_->setTabText(static_cast<int>(i), T(t.caption, lang));
        headings_[i]->setText(T(t.heading, lang));
        for (const Box& b : t.boxes) {
            boxes_[box]->setText(T(b.caption, lang));
            // Example: for the BMZ tab in German the name is "BMZ Schnittstelle:  Warnungen",
            // which is the trimmed heading, a colon and the caption.
            boxes_[box++]->setAccessibleName(T(t.heading, lang).trimmed() + QLatin1Char(':') + T(b.caption, lang));
        }
    }
    options_->setTitle(T(kOptions, lang));
    speed_->setText(T(kSpeed, lang));
    speed_->setToolTip(T(kSpeedHint, lang));
    speed_->setAccessibleName(speed_->text().trimmed());
    countLabel_->setText(T(kCount, lang));
    count_->setAccessibleName(countLabel_->text());
    const std::pair<QPushButton*, Text> buttons[] = {
        {start_, kStart}, {stop_, kStop}, {save_, kSave}, {clear_, kClear}, {help_, kHelp}, {exit_, kExit}};
    for (const auto& [b, t] : buttons) {
        b->setText(T(t, lang));
        b->setAccessibleName(b->text().remove(QLatin1Char('&')));
    }
    memo_->setAccessibleName(windowTitle());
    if (bus_) bus_->Relabel(lang);
}

DebugCheckBoxes DebugWindow::Boxes() const {
    DebugCheckBoxes b;
    std::size_t i = 0;
    for (const Tab& t : Tabs())
        for (const Box& box : t.boxes) b.*box.flag = boxes_[i++]->isChecked();
    b.Speed = speed_->isChecked();
    return b;
}

void DebugWindow::SetBoxes(const DebugCheckBoxes& b) {
    std::size_t i = 0;
    for (const Tab& t : Tabs())
        for (const Box& box : t.boxes) boxes_[i++]->setChecked(b.*box.flag);
    speed_->setChecked(b.Speed);
}

// A tab whose area has an option set stands out.
void DebugWindow::MarkTabs() {
    std::size_t i = 0;
    for (int tab = 0; tab < static_cast<int>(Tabs().size()); ++tab) {
        bool any = false;
        for (std::size_t n = 0; n < Tabs()[static_cast<std::size_t>(tab)].boxes.size(); ++n)
            any = boxes_[i++]->isChecked() || any;
        // An invalid QColor puts back the tab's default text colour.
        tabs_->tabBar()->setTabTextColor(tab, any ? palette().color(QPalette::Highlight) : QColor());
    }
}

bool DebugWindow::Start() {
    // While a session runs, a second Start does nothing and returns false.
    if (running_) return false;
    DebugSettings settings;
    settings.boxes = Boxes();
    // Each session gets its own DebugLines, so a job still finishing from an earlier run writes
    // into its own buffer, not into the new one.
    auto lines = lines_ = std::make_shared<DebugLines>();
    // The session also checks this flag, so a stop asked before the job begins still ends it.
    settings.alsoStop = [lines] { return lines->stop.load(); };
    // The callback runs on the worker thread and only appends under the lock.
    auto session = std::make_shared<DebugSession>(settings, [lines](const std::string& line) {
        std::lock_guard lock(lines->mu);
        lines->pending.push_back(line);
    });
    // The job holds the session and lines by shared_ptr, so both live on after the window is gone;
    // ended is set only after Job() returns.
    const auto ticket = worker_.Post(
        [session, lines](TransferEnv& env, std::stop_token stop) {
            session->Job()(env, stop);
            std::lock_guard lock(lines->mu);
            lines->ended = true;
        },
        LinkWorker::WhenBusy::Refuse);
    // With Refuse, a busy worker gives ticket 0. An error is shown and the window stays idle.
    if (ticket == 0) {
        dialogs_.Error(transfertext::kErr9088.in(lang_));
        return false;
    }
    running_ = true;
    // A new session brings new data, so closing offers to save again.
    saved_ = false;
    session_ = session;
    countBase_ = 0;
    ShowRunning(true);
    // The bus view opens only when the communication window option is ticked at start.
    if (settings.boxes.Vexo_Data) ShowBusView();
    if (bus_) bus_->SetTimerActive(true);
    flush_->start();
    return true;
}

void DebugWindow::Stop() {
    if (!running_) return;
    // The flag reaches a job that has not started yet, and RequestStop reaches a running one.
    // running_ stays true until Flush sees the end.
    lines_->stop = true;
    worker_.RequestStop();
}

void DebugWindow::Flush() {
    std::vector<std::string> taken;
    bool ended = false;
    {
        std::lock_guard lock(lines_->mu);
        // Only the swap happens under the lock; the worker waits no longer than that while the
        // text is built.
        taken.swap(lines_->pending);
        ended = lines_->ended;
    }
    // The options box is disabled while a session runs, so the ticks read here are the ones the
    // session started with.
    const bool reports = bus_ && Boxes().Vexo_Data;
    QStringList text;
    text.reserve(static_cast<qsizetype>(taken.size()));
    for (const std::string& line : taken) {
        if (reports) {
            const BusReport r = ParseBusReport(line);
            if (r.kind == BusReport::Kind::Ok) {
                // Each parsed report updates two rows on the same channel: the sender with source
                // 0 and the addressed device with source 1.
                bus_->Report(r.sender, r.channel, 0);
                bus_->Report(r.addressed, r.channel, 1);
            }
        }
        text << QString::fromStdString(line);
    }
    // One append for the whole batch keeps the box from redrawing once per line.
    if (!text.isEmpty()) memo_->appendPlainText(text.join(QLatin1Char('\n')));
    // The count is the session's: lines of the device and receive timeouts, not the program's notes.
    if (session_) {
        // Example: the session has counted 120 and Clear set the base to 100, so the window shows
        // 20.
        msgCount_ = session_->CountedNow() - countBase_;
        count_->setText(QString::number(msgCount_));
        // The line fell back to 19200 baud: the box says what the line runs at now.
        if (!session_->MaxSpeedNow() && speed_->isChecked()) speed_->setChecked(false);
    }
    // The end is handled after the last lines of this same call are shown, so no line of the job
    // is lost.
    if (ended && running_) {
        running_ = false;
        flush_->stop();
        ShowRunning(false);
    }
}

void DebugWindow::ShowRunning(bool on) {
    start_->setEnabled(!on);
    options_->setEnabled(!on);
    stop_->setEnabled(on);
    // Whenever the window goes idle, the bus view's timer stops; Start switches it on again.
    if (!on && bus_) bus_->SetTimerActive(false);
}

void DebugWindow::ShowBusView() {
    if (!bus_) {
        // Parented to this window but given its own frame, so it can sit 2 px to the right of the
        // debug window.
        bus_ = new BusStatusView(SystemClock::Instance(), lang_, this);
        bus_->setWindowFlag(Qt::Window);
    }
    bus_->move(frameGeometry().right() + 2, frameGeometry().top());
    bus_->show();
}

void DebugWindow::Clear() {
    memo_->clear();
    // Clearing during a run makes the current count the base, so the shown count restarts at 0
    // while the session goes on.
    countBase_ = session_ ? session_->CountedNow() : 0;
    msgCount_ = 0;
    count_->setText(QStringLiteral("0"));
}

QString DebugWindow::text() const { return memo_->toPlainText(); }

bool DebugWindow::SaveTo(const QString& path) {
    QString all = memo_->toPlainText();
    // A trailing newline is added, then every newline becomes CRLF, e.g. "a\nb" becomes
    // "a\r\nb\r\n"; an empty box is saved as nothing.
    if (!all.isEmpty()) all += QLatin1Char('\n');
    all.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return SaveBytes(dialogs_, lang_, path, all.toStdString());
}

void DebugWindow::AskAndSave() {
    const QString path = AskSavePath(
        this, dialogs_, lang_,
        {save_->accessibleName(), QString::fromStdString(dataFolder_) + QStringLiteral("Debug"),
         QStringLiteral("Debug_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"),
         QStringLiteral("FAT Debug (*.txt *.TXT)"), QStringLiteral("TXT"), kOverwrite});
    // A cancelled dialog gives an empty path and nothing is saved.
    if (!path.isEmpty()) SaveTo(path);
}

// Every way of closing ends here: Escape rejects, and closing the window (Exit, its frame) rejects
// through QDialog::closeEvent.
void DebugWindow::reject() {
    // The question comes once; saved_ is set whatever the answer, so a later close does not ask
    // again until a new Start clears it.
    if (!saved_ && dialogs_.Show(DialogKind::YesNo, kSaveAsk.in(lang_)) == DialogAnswer::Yes) AskAndSave();
    saved_ = true;
    // The bus view is closed along with this window.
    if (bus_) bus_->close();
    // A running session is told to end before the dialog closes.
    Stop();
    QDialog::reject();
}

}  // namespace qx::ui
