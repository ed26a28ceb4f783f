/*
 * Runs the line monitor's main window: menus, a toolbar, three stacked read-only views (hex, data,
 * telegram) and six status panels. Settings are read from the data folder at construction and
 * saved on close. Start opens a serial port and runs an EspaMonitorSession on a std::jthread. The
 * worker reports through LineSink and QueuedDialogs, which queue every call onto the GUI thread,
 * so widgets are touched only there. run_ numbers each start so that queued callbacks from an
 * earlier run are dropped, and Stop joins the worker before freeing the session and the port.
 */
#include "monitor/monitor_window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "common/qt_translations.h"
#include "link/port_open_text.h"
#include "link/posix_serial_port.h"
#include "model/data_folder.h"
#include "monitor/espa_cfg_dialog.h"
#include "monitor/monitor_about_box.h"
#include "monitor/monitor_texts.h"
#include "trace/trace_text.h"

namespace qx::ui {

using namespace montext;

namespace {

QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }
// Fills the template's %s with arg, e.g. kTitle with "GSM" gives " GSM Monitor ".
QString QF(const Text& t, Lang l, const std::string& arg) { return QString::fromStdString(Fmt(t, l, arg)); }
// Strips accelerator marks, so "S&topp" becomes "Stopp".
QString NoAccel(QString s) { return s.remove(QLatin1Char('&')); }

// Always queues f to run later in context's thread, never inline, even when called from the GUI
// thread itself.
template <typename F>
void OnGui(QObject* context, F&& f) {
    QMetaObject::invokeMethod(context, std::forward<F>(f), Qt::QueuedConnection);
}

}  // namespace

// The line's views, status and log failures, handed from the worker to the GUI thread in order.
class MonitorWindow::LineSink : public EspaMonitorSink {
public:
    explicit LineSink(MonitorWindow* w) : w_(w) {}
    // The text is converted in the worker and captured by value, so the queued call keeps no
    // reference to worker data.
    void Line(EspaView view, const std::string& utf8) override {
        OnGui(w_, [w = w_, view, line = QString::fromStdString(utf8)] { w->AddLine(view, line); });
    }
    // The panel number is passed on unchecked; SetPanel ignores numbers outside 0 to 5.
    void Status(int panel, const std::string& text) override {
        OnGui(w_, [w = w_, panel, t = QString::fromStdString(text)] { w->SetPanel(panel, t); });
    }
    void Error(const std::string& message) override {
        OnGui(w_, [w = w_, message] { w->dialogs_.Error(message); });
    }

private:
    MonitorWindow* w_;
};

// The line's messages never wait for their answer, so the worker never waits on the GUI thread and
// stopping (which joins the worker) cannot lock up.
class MonitorWindow::QueuedDialogs : public UserDialogs {
public:
    explicit QueuedDialogs(MonitorWindow* w) : w_(w) {}
    // Returns Ok at once, before the user has answered, so the line's code sees every question as
    // answered Ok.
    DialogAnswer Show(DialogKind kind, const std::string& text) override {
        OnGui(w_, [w = w_, kind, text] { w->dialogs_.Show(kind, text); });
        return DialogAnswer::Ok;
    }

private:
    MonitorWindow* w_;
};

MonitorWindow::MonitorWindow(Setup setup, QWidget* parent)
    : QMainWindow(parent),
      setup_(std::move(setup)),
      lang_(setup_.lang),
      settingsPath_(PathNoCase(setup_.dataFolder, kEspaMonitorSettingsFile)),
      dialogs_(this),
      lineDialogs_(std::make_unique<QueuedDialogs>(this)),
      sink_(std::make_unique<LineSink>(this)),
      logs_(setup_.dataFolder, *setup_.clock, lang_),
      cfg_(new EspaCfgDialog(dialogs_, setup_.lister, this)) {
    // Settings are loaded and the port path is normalised before the Build steps, which read
    // settings_. BuildActions must come first, because BuildViews connects its actions and
    // ApplyTexts uses every widget.
    setObjectName(QStringLiteral("TForm_Espa_Monitor"));
    logs_.onError = [this](const std::string& m) { dialogs_.Error(m); };
    cfg_->SetLanguage(lang_);
    UseQtTranslations(lang_);
    SettingsFile file;
    file.Load(settingsPath_);
    settings_ = EspaMonitorSettings::Load(file);
    settings_.KeepListed();
    settings_.comPort = EspaMonitorPortPath(settings_.comPort);

    BuildActions();
    BuildViews();
    BuildStatusBar();
    ApplyGeometry();
    SelectMode(settings_.geraet);
    ShowListening(false);
    ApplyTexts();
}

// Stop joins the worker before members are destroyed, so the thread cannot reach a freed session,
// port or sink.
MonitorWindow::~MonitorWindow() {
    dialogs_.Abort();
    Stop();
}

void MonitorWindow::BuildActions() {
    // Each Def holds a reference to a member pointer, so the loop fills the members; menu indexes
    // menus_ and an empty icon means none.
    struct Def {
        QAction*& action;
        const char* name;
        int menu;
        const char* icon;
        bool checkable, checked;
    };
    const Def defs[] = {
        {act_Exit, "act_Exit", 0, "application-exit", false, false},
        {act_ESPA, "act_ESPA", 1, "", true, false},
        {act_GSM, "act_GSM", 1, "", true, false},
        {act_Start, "act_Start", 2, "media-playback-start", false, false},
        {act_Stopp, "act_Stopp", 2, "media-playback-stop", false, false},
        {act_Protokoll, "act_Protokoll", 2, "document-save", true, true},
        {act_Config, "act_Config", 3, "preferences-system", false, false},
        {act_HexWindow, "act_HexWindow", 4, "", true, true},
        {act_ESPA_Window, "act_ESPA_Window", 4, "", true, true},
        {act_About, "act_About", 5, "help-about", false, false},
    };
    // Menus start untitled; ApplyTexts sets their captions.
    for (QMenu*& m : menus_) m = menuBar()->addMenu(QString());
    for (const Def& d : defs) {
        d.action = new QAction(this);
        d.action->setObjectName(QString::fromLatin1(d.name));
        if (*d.icon) d.action->setIcon(QIcon::fromTheme(QString::fromLatin1(d.icon)));
        d.action->setCheckable(d.checkable);
        d.action->setChecked(d.checked);
        menus_[d.menu]->addAction(d.action);
    }
    // A QActionGroup is exclusive by default, so checking one mode unchecks the other.
    auto* modes = new QActionGroup(this);
    modes->addAction(act_ESPA);
    modes->addAction(act_GSM);

    connect(act_Exit, &QAction::triggered, this, &QWidget::close);
    connect(act_ESPA, &QAction::triggered, this, [this] { SelectMode(1); });
    connect(act_GSM, &QAction::triggered, this, [this] { SelectMode(2); });
    connect(act_Start, &QAction::triggered, this, &MonitorWindow::Start);
    connect(act_Stopp, &QAction::triggered, this, &MonitorWindow::Stop);
    connect(act_Config, &QAction::triggered, this, [this] { Configure(); });
    // toggled also fires on programmatic changes. The switch is stored in cfg_ and applied to a
    // running session at once; Start reads the checked state for new sessions.
    connect(act_Protokoll, &QAction::toggled, this, [this](bool on) {
        cfg_->FProtokoll = on;
        if (session_) session_->SetLogging(on);
    });
    // A new about box is built, shown modally and destroyed on each trigger.
    connect(act_About, &QAction::triggered, this, [this] { MonitorAboutBox(lang_, this).exec(); });

    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setMovable(false);
    toolBar_->addAction(act_Start);
    toolBar_->addAction(act_Stopp);
    toolBar_->addSeparator();
    btn_Clear = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-clear")), QString(), this);
    btn_Clear->setObjectName(QStringLiteral("btn_Clear"));
    toolBar_->addWidget(btn_Clear);
    connect(btn_Clear, &QPushButton::clicked, this, &MonitorWindow::ClearViews);
}

void MonitorWindow::BuildViews() {
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    splitter_->setChildrenCollapsible(false);
    // The order here fixes the splitter indices: 0 hex, 1 data, 2 telegram; ApplyGeometry and
    // SaveSettings rely on it.
    const struct {
        QWidget*& panel;
        QLabel*& label;
        QPlainTextEdit*& view;
        const char *panelName, *viewName;
    } parts[] = {{pnl_hex, lbl_hex, mem_hex, "pnl_hex", "mem_hex"},
                 {pnl_espa, lbl_espa, mem_Daten, "pnl_espa", "mem_Daten"},
                 {pnl_Telegramm, lbl_Telegramm, mem_Telegramm, "pnl_Telegramm", "mem_Telegramm"}};
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const auto& p : parts) {
        p.panel = new QWidget(splitter_);
        p.panel->setObjectName(QString::fromLatin1(p.panelName));
        auto* v = new QVBoxLayout(p.panel);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        p.label = new QLabel(p.panel);
        p.view = new QPlainTextEdit(p.panel);
        p.view->setObjectName(QString::fromLatin1(p.viewName));
        p.view->setReadOnly(true);
        p.view->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Caps each view at kViewLines blocks; beyond that the oldest lines are dropped.
        p.view->setMaximumBlockCount(kViewLines);
        p.view->setFont(mono);
        p.label->setBuddy(p.view);
        v->addWidget(p.label);
        v->addWidget(p.view);
        splitter_->addWidget(p.panel);
    }
    // Only the telegram panel stretches, so extra height on resize goes to it.
    splitter_->setStretchFactor(2, 1);
    setCentralWidget(splitter_);
    // Only the hex and data panels can be hidden; the telegram view always stays.
    connect(act_HexWindow, &QAction::toggled, pnl_hex, &QWidget::setVisible);
    connect(act_ESPA_Window, &QAction::toggled, pnl_espa, &QWidget::setVisible);
}

void MonitorWindow::BuildStatusBar() {
    for (int i = 0; i < 6; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panels_[i]->setMinimumWidth(60);
        // Panel 1, the port path, takes the spare width of the status bar.
        statusBar()->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
    // A long port path gives way to the status texts; the tool tip keeps it whole.
    panels_[1]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MonitorWindow::ApplyGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to 1280 × 800 when there is no primary screen.
    const QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    settings_.FitDesktop(desk.width(), desk.height());
    // Left and top are where the frame starts, as pos() reports them back.
    move(settings_.left, settings_.top);
    resize(std::min(settings_.width, desk.width()), std::min(settings_.height, desk.height()));
    // The telegram panel gets the rest but at least 100, e.g. height 700 with panels 150 and 200
    // gives 350, and with panels 400 and 300 it gives 100.
    const int rest = std::max(100, settings_.height - settings_.panelHexHeight - settings_.panelEspaHeight);
    splitter_->setSizes({settings_.panelHexHeight, settings_.panelEspaHeight, rest});
}

void MonitorWindow::SelectMode(int mode) {
    // Any value other than 1 becomes 2, so an unexpected saved mode shows GSM.
    settings_.geraet = mode == 1 ? 1 : 2;
    (settings_.geraet == 1 ? act_ESPA : act_GSM)->setChecked(true);
    if (session_) session_->SetMode(settings_.geraet);
    ApplyTexts();
}

void MonitorWindow::SetLanguage(Lang lang) {
    lang_ = lang;
    cfg_->SetLanguage(lang);
    UseQtTranslations(lang);
    ApplyTexts();
}

void MonitorWindow::ApplyTexts() {
    const std::string mode = settings_.geraet == 1 ? "ESPA" : "GSM";
    setWindowTitle(QF(kTitle, lang_, mode));
    const Text* menus[] = {&kMenuFile, &kMenuDevice, &kMenuStart, &kMenuSettings, &kMenuWindow, &kMenuHelp};
    for (int i = 0; i < 6; ++i) menus_[i]->setTitle(Q(*menus[i], lang_));
    const struct {
        QAction* action;
        const Text* caption;
        const Text* hint;
    } actions[] = {{act_Exit, &kExit, nullptr},          {act_ESPA, &kEspa, nullptr},
                   {act_GSM, &kGsm, nullptr},            {act_Start, &kStart, &kStartHint},
                   {act_Stopp, &kStop, &kStopHint},      {act_Config, &kConfig, nullptr},
                   {act_Protokoll, &kLogging, &kLoggingHint}, {act_HexWindow, &kHexWindow, nullptr},
                   {act_ESPA_Window, &kEspaWindow, nullptr}, {act_About, &kAbout, nullptr}};
    for (const auto& a : actions) {
        a.action->setText(Q(*a.caption, lang_));
        // Without a hint text, the tool tip and status tip are the caption without its
        // accelerator.
        const QString hint = a.hint ? Q(*a.hint, lang_) : NoAccel(a.action->text());
        a.action->setToolTip(hint);
        a.action->setStatusTip(hint);
        // widgetForAction returns null for actions not on the toolbar, so only Start and Stop get
        // names here.
        if (QWidget* button = toolBar_->widgetForAction(a.action)) button->setAccessibleName(NoAccel(a.action->text()));
    }
    toolBar_->setWindowTitle(Q(kToolBar, lang_));
    btn_Clear->setText(Q(kClear, lang_));
    btn_Clear->setAccessibleName(btn_Clear->text());
    lbl_hex->setText(Q(kHexLabel, lang_));
    lbl_espa->setText(QF(kDataLabel, lang_, mode));
    lbl_Telegramm->setText(QF(kTelegramLabel, lang_, mode));
    const std::pair<QPlainTextEdit*, const Text*> views[] = {
        {mem_hex, &kHexView}, {mem_Daten, &kDataView}, {mem_Telegramm, &kTelegramView}};
    for (const auto& [view, name] : views) view->setAccessibleName(Q(*name, lang_));
    for (int i = 0; i < 6; ++i) panels_[i]->setAccessibleName(Q(kPanelNames[i], lang_));
    // Shows connected only while listening with an open port.
    panels_[0]->setText(Q(Listening() && port_ && port_->IsOpen() ? kConnected : kDisconnected, lang_));
    panels_[1]->setText(QString::fromStdString(settings_.comPort));
    panels_[1]->setToolTip(panels_[1]->text());
    panels_[2]->setText(QString::fromStdString(settings_.ParameterText()));
}

void MonitorWindow::ShowListening(bool on) {
    // Configure is enabled only while not listening.
    act_Start->setEnabled(!on);
    act_Stopp->setEnabled(on);
    act_Config->setEnabled(!on);
    if (!on) {
        SetPanel(0, Q(kDisconnected, lang_));
        SetPanel(3, QStringLiteral(" Status"));
    }
    emit listeningChanged(on);
}

void MonitorWindow::SetPanel(int panel, const QString& text) {
    if (panel >= 0 && panel < 6) panels_[panel]->setText(text);
}

// No range check here, unlike SetPanel; the panel must be 0 to 5.
QString MonitorWindow::PanelText(int panel) const { return panels_[panel]->text(); }

QString MonitorWindow::ViewText(EspaView view) const {
    // Any value other than Hex or Data selects the telegram view.
    const QPlainTextEdit* v = view == EspaView::Hex ? mem_hex : view == EspaView::Data ? mem_Daten : mem_Telegramm;
    return v->toPlainText();
}

void MonitorWindow::AddLine(EspaView view, const QString& line) {
    QPlainTextEdit* v = view == EspaView::Hex ? mem_hex : view == EspaView::Data ? mem_Daten : mem_Telegramm;
    v->appendPlainText(line);
}

// Prefixes the local time from the setup clock and writes the same line to all three views and to
// the log.
void MonitorWindow::InfoLine(const std::string& utf8) {
    std::string line;
    AppendTimeSec(line, setup_.clock->Local());
    line += ' ';
    line += utf8;
    const QString shown = QString::fromStdString(line);
    for (EspaView v : {EspaView::Hex, EspaView::Data, EspaView::Telegram}) AddLine(v, shown);
    logs_.InfoLine(line);
}

void MonitorWindow::ClearViews() {
    for (QPlainTextEdit* v : {mem_hex, mem_Daten, mem_Telegramm}) v->clear();
    InfoLine(kClearInfo.in(lang_));
}

void MonitorWindow::Start() {
    // A second start while listening does nothing.
    if (Listening()) return;
    EspaMonitorOptions o;
    o.mode = settings_.geraet;
    // An unknown baud rate falls back to 2400 and unreadable framing to a default LineFraming.
    o.baudRate = EspaMonitorRate(settings_.baudrate).value_or(2400);
    o.framing = settings_.Framing().value_or(LineFraming{});
    o.logging = act_Protokoll->isChecked();
    o.logFolder = setup_.dataFolder;
    o.startFrameWaitMs = setup_.startFrameWaitMs;
    const std::string path = settings_.comPort;
    port_ = std::make_unique<PosixSerialPort>(path);
    session_ = std::make_unique<EspaMonitorSession>(*port_, *setup_.clock, *lineDialogs_, lang_, *sink_, o);
    // Each queued callback compares its run with run_, so one left over from an earlier run, after
    // Stop and a new Start, does nothing.
    const unsigned run = ++run_;
    worker_ = std::jthread([this, run, path](std::stop_token stop) {
        // Opening happens on the worker, so a slow open does not block the window.
        const PortOpenResult r = session_->Open(stop);
        if (!r.ok()) {
            OnGui(this, [this, run, r, path] {
                if (run != run_ || !Listening()) return;
                // Stop joins the worker, which returns right after queuing this call.
                Stop();
                dialogs_.Error(PortOpenErrorText(r, path, lang_));
            });
            return;
        }
        OnGui(this, [this, run] {
            if (run == run_ && Listening()) SetPanel(0, Q(kConnected, lang_));
        });
        // Blocks until stop is requested or the line ends on its own; then OnLineEnded is queued.
        session_->Run(stop);
        OnGui(this, [this, run] { OnLineEnded(run); });
    });
    ShowListening(true);
}

void MonitorWindow::OnLineEnded(unsigned run) {
    // Stops only if this is still the current run.
    if (run == run_) Stop();
}

// With no running worker this does nothing. The session is freed before the port because it holds
// a reference to *port_.
void MonitorWindow::Stop() {
    if (!worker_.joinable()) return;
    worker_.request_stop();
    worker_.join();
    session_.reset();
    port_.reset();
    ShowListening(false);
}

bool MonitorWindow::Configure() {
    // Stopping first closes the port before its settings can change.
    Stop();
    const std::optional<EspaMonitorSettings> chosen = cfg_->Ask(settings_);
    if (!chosen) return false;
    settings_ = *chosen;
    SettingsFile file;
    // Loading the file first keeps its other entries; SaveInterface writes only the interface
    // fields. A failed save is reported but still returns true.
    file.Load(settingsPath_);
    settings_.SaveInterface(file);
    std::string why;
    if (!file.Save(settingsPath_, &why)) dialogs_.Error(Fmt(kErrSettingsNotSaved, lang_, settingsPath_, why));
    ApplyTexts();
    return true;
}

void MonitorWindow::SaveSettings() {
    // pos() includes the frame, matching the move in ApplyGeometry.
    settings_.left = pos().x(), settings_.top = pos().y(), settings_.width = width(), settings_.height = height();
    const QList<int> sizes = splitter_->sizes();
    // A hidden panel reads as height 0 from the splitter, so its last saved height is kept.
    if (pnl_hex->isVisible()) settings_.panelHexHeight = sizes[0];
    if (pnl_espa->isVisible()) settings_.panelEspaHeight = sizes[1];
    SettingsFile file;
    file.Load(settingsPath_);
    settings_.Save(file);
    std::string why;
    if (!file.Save(settingsPath_, &why)) dialogs_.Error(Fmt(kErrSettingsNotSaved, lang_, settingsPath_, why));
}

void MonitorWindow::closeEvent(QCloseEvent* event) {
    // Settings are saved before the worker is stopped, and the close is always accepted.
    SaveSettings();
    Stop();
    event->accept();
}

}  // namespace qx::ui
