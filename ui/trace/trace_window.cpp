/*
 * Runs a live bus trace as a job on the link worker, or shows a trace file as the chosen decoder
 * reads it, in two panes backed by one model. The worker's thread hands lines to LiveTrace under a
 * mutex, into a bounded pending store and the window's shared journal; a 50 ms timer on the GUI
 * thread moves pending lines into the model and notices when the job has ended, after which Ended
 * takes the session's raw bytes. The raw bytes, the journal and the model are what a save writes,
 * and saved_ decides whether closing asks to save. Clear, open, save and redecode do nothing while
 * running_ is set.
 */
#include "trace/trace_window.h"

#include <QButtonGroup>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>

#include "common/shortcut_text.h"
#include "link/link_context.h"
#include "link/link_worker.h"
#include "link/transfers/transfer_messages.h"
#include "model/version_info.h"
#include "seams/user_dialogs.h"
#include "trace/bus_status_view.h"
#include "trace/save_file.h"
#include "trace/trace_line_model.h"
#include "trace/trace_line_journal.h"
#include "trace/trace_line_store.h"
#include "trace/trace_session.h"

namespace qx::ui {

// A running trace: the session, and the lines it hands over from the worker's thread.
struct LiveTrace : TraceSink {
    // session is declared last, so the mutex and stores it writes to through this sink are built
    // before it and destroyed after it; the journal is the window's own, so live lines land in it
    // directly.
    LiveTrace(TraceSettings s, std::size_t maxLines, std::shared_ptr<TraceLineJournal> j)
        : pending(maxLines), journal(std::move(j)), session(std::move(s), *this) {}

    // A header line shows the same text in both panes.
    void HeaderLine(const std::string& line) override { Line(line, line); }
    void Line(std::string_view ascii, std::string_view hex) override {
        // Called on the worker's thread; Flush takes the same mutex to take the pending lines.
        std::lock_guard lock(mu);
        pending.Add(ascii, hex);
        journal->Add(ascii, hex);
    }

    std::mutex mu;
    TraceLineStore pending;  // a stalled GUI still holds no more than the panes
    std::shared_ptr<TraceLineJournal> journal;  // every line, for the files
    bool ended = false;
    std::string port;
    // Also reaches a session whose job has not begun yet (the worker's stop only reaches a running one).
    std::atomic<bool> stop{false};
    TraceSession session;
};

namespace {

constexpr Text kTitle{"FAT Trace  Aufzeichnung", "FAT Trace Recording"};
constexpr Text kStart{"&Start", "&Start"};
constexpr Text kStop{"S&topp", "S&top"};
constexpr Text kExit{"Sc&hließen", "E&xit"};
constexpr Text kHelp{"&Hilfe", "&Help"};
constexpr Text kSave{"S&peichern", "S&ave"};
constexpr Text kClear{"&Löschen", "&Clear"};
constexpr Text kOpen{"Ö&ffnen ...", "&Open ..."};
constexpr Text kInterface{" Schnittstelle ", " Interface "};
constexpr Text kIfaces[] = {{"BMZ ", "FACP"}, {"VEXO-BUS", "VEXO-BUS"}, {"ESPA", "ESPA"}, {"zelvarQ", "zelvarQ"},
                            {"Frontend", "Frontend"}};
constexpr Text kDecoder{"Decoder", "Decoder"};
constexpr Text kDecoders[] = {{"Automatisch", "Automatic"}, {"Standard", "Default"}, {"ESPA", "ESPA"},
                              {"Esser", "Esser"},          {"Flex", "Flex"},         {"VEXO-Bus", "VEXO bus"}};
// One entry fewer than kDecoders: combo index 0 is Automatic, which maps to no decoder kind, so
// combo index i selects kDecoderKinds[i - 1].
constexpr TraceDecoderKind kDecoderKinds[] = {TraceDecoderKind::Default, TraceDecoderKind::Espa,
                                              TraceDecoderKind::Esser, TraceDecoderKind::Flex,
                                              TraceDecoderKind::Redbus};
constexpr Text kSearch{"Suchen:", "Find:"};
constexpr Text kFind{"&Weiter", "&Next"};
constexpr Text kNotFound{"nicht gefunden", "not found"};
constexpr Text kLines{"%s Zeilen", "%s lines"};
constexpr Text kLinesDropped{"%s Zeilen (%s ältere verworfen)", "%s lines (%s older ones dropped)"};
constexpr Text kReadable{"Klartext", "Readable"};
constexpr Text kHexPane{"Hexadezimal", "Hexadecimal"};
constexpr Text kOpened{"Datei: %s", "File: %s"};
constexpr Text kSaveAsk{"Möchten Sie die Trace Daten speichern ?", "Would you like to save the trace data?"};
constexpr Text kOverwrite{"Datei %s überschreiben", "Overwrite file %s"};
constexpr Text kOnlyNewest{
    "WRN3071 %s und %s enthalten nur die letzten %s Zeilen: für die älteren war im temporären Ordner kein Platz. "
    "%s enthält die ganze Aufzeichnung; 'quelix trace decode' macht daraus alle Zeilen.",
    "WRN3071 %s and %s hold only the last %s lines: the temporary folder had no room for the older ones. "
    "%s holds the whole recording; 'quelix trace decode' makes all lines of it."};
constexpr char kFilter[] = "FAT Trace (*.trc *.TRC)";

QString T(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

QPushButton* Button(const char* name) {
    auto* b = new QPushButton;
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Both panes take the same model and differ only in the column they show.
QListView* Pane(const char* name, QAbstractItemModel* model, int column) {
    auto* v = new QListView;
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(model);
    v->setModelColumn(column);
    v->setUniformItemSizes(true);  // one size for all rows: a long list lays out at once
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return v;
}

}  // namespace

TraceWindow::TraceWindow(Seams seams, Lang lang, QWidget* parent)
    : QDialog(parent), seams_(std::move(seams)), lang_(lang), journal_(std::make_shared<TraceLineJournal>()) {
    setObjectName(QStringLiteral("TForm_Trace"));
    model_ = new TraceLineModel(seams_.maxLines, this);
    bin_ = Pane("mem_Trc_Bin", model_, 0);
    hex_ = Pane("mem_Trc_Hex", model_, 1);
    const QFontMetrics fm(bin_->font());
    // The width of '0' stands for every character because the panes use the system fixed-pitch
    // font.
    model_->SetCharSize(fm.horizontalAdvance(QLatin1Char('0')), fm.height());
    // The two panes show the same lines: one selection, one scroll position.
    hex_->setSelectionModel(bin_->selectionModel());
    // Each pane's scroll bar drives the other; setValue emits valueChanged only when the value
    // changes, so the pair settles instead of looping.
    connect(bin_->verticalScrollBar(), &QScrollBar::valueChanged, hex_->verticalScrollBar(), &QScrollBar::setValue);
    connect(hex_->verticalScrollBar(), &QScrollBar::valueChanged, bin_->verticalScrollBar(), &QScrollBar::setValue);

    ifaceBox_ = new QGroupBox;
    ifaceBox_->setObjectName(QStringLiteral("rg_Interface"));
    ifaces_ = new QButtonGroup(this);
    auto* ig = new QVBoxLayout(ifaceBox_);
    for (int i = 0; i < static_cast<int>(std::size(kIfaces)); ++i) {
        auto* r = new QRadioButton;
        r->setObjectName(QStringLiteral("rb_Interface%1").arg(i));
        ifaces_->addButton(r, i + 1);  // the id is the trace command's option
        ig->addWidget(r);
    }
    // Button ids start at 1, so this checks the first interface.
    ifaces_->button(1)->setChecked(true);

    decoderLabel_ = new QLabel;
    decoder_ = new QComboBox;
    decoder_->setObjectName(QStringLiteral("cb_Decoder"));
    // Items are added empty and get their text in Relabel, so a language switch only renames them
    // and the current index stays.
    for (std::size_t i = 0; i < std::size(kDecoders); ++i) decoder_->addItem(QString());
    decoderLabel_->setBuddy(decoder_);
    connect(decoder_, &QComboBox::currentIndexChanged, this, [this] { Redecode(); });

    searchLabel_ = new QLabel;
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("ed_Search"));
    search_->setClearButtonEnabled(true);
    searchLabel_->setBuddy(search_);
    find_ = Button("btn_Find");
    found_ = new QLabel;
    found_->setObjectName(QStringLiteral("lbl_Found"));
    connect(search_, &QLineEdit::returnPressed, this, [this] { FindNext(search_->text()); });
    connect(find_, &QPushButton::clicked, this, [this] { FindNext(search_->text()); });
    // Editing the search text clears an earlier "not found".
    connect(search_, &QLineEdit::textChanged, found_, &QLabel::clear);
    // Ctrl+F: into the search field, its text selected for the next search.
    auto* findKey = new QAction(this);
    findKey->setObjectName(QStringLiteral("act_Find"));
    findKey->setShortcut(QKeySequence::Find);
    connect(findKey, &QAction::triggered, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    addAction(findKey);

    count_ = new QLabel;
    count_->setObjectName(QStringLiteral("lbl_Lines"));
    // Room for a seven-digit count, so the label does not grow while lines arrive.
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("0000000 Zeilen  ")));
    file_ = new QLabel;
    file_->setObjectName(QStringLiteral("lbl_File"));
    file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path must not squeeze the line count: it is cut, the tooltip holds it whole.
    file_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    file_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    start_ = Button("btn_Start");
    stop_ = Button("btn_Stop");
    open_ = Button("btn_Open");
    save_ = Button("btn_Save");
    clear_ = Button("btn_Clear");
    help_ = Button("btn_Help");
    exit_ = Button("btn_exit");
    connect(start_, &QPushButton::clicked, this, [this] { Start(); });
    connect(stop_, &QPushButton::clicked, this, [this] { Stop(); });
    connect(open_, &QPushButton::clicked, this, [this] { AskAndOpen(); });
    connect(save_, &QPushButton::clicked, this, [this] { AskAndSave(); });
    connect(clear_, &QPushButton::clicked, this, [this] { Clear(); });
    connect(help_, &QPushButton::clicked, this, [this] { emit helpRequested(kHelpContext); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);
    // Return in the search box searches; it must not press a button of the window.
    for (QPushButton* b : {start_, stop_, open_, save_, clear_, help_, exit_, find_}) b->setAutoDefault(false);

    auto* panes = new QSplitter(Qt::Vertical);
    panes->addWidget(bin_);
    panes->addWidget(hex_);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel_);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(find_);
    searchRow->addWidget(found_);
    auto* left = new QVBoxLayout;
    left->addWidget(panes, 1);
    left->addLayout(searchRow);
    auto* status = new QHBoxLayout;
    status->addWidget(count_);
    status->addWidget(file_, 1);
    left->addLayout(status);

    auto* side = new QVBoxLayout;
    side->addWidget(ifaceBox_);
    side->addWidget(decoderLabel_);
    side->addWidget(decoder_);
    for (QPushButton* b : {start_, stop_, open_, save_, clear_, help_, exit_}) side->addWidget(b);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);

    flush_ = new QTimer(this);
    // Nothing else moves the worker's lines into the panes; the timer runs only between Start and
    // Ended.
    flush_->setInterval(50);
    connect(flush_, &QTimer::timeout, this, [this] { Flush(); });
    resize(1040, 640);
    Relabel(lang);
    // Stopped, without touching the bus status view: a debug session may be feeding it.
    ShowRunning(false);
    ShowLineCount();
}

TraceWindow::~TraceWindow() {
    // The worker's job keeps the session and its lines; it only has to be told to end.
    Stop();
}

TraceWindow* TraceWindow::Show(Seams seams, Lang lang, QWidget* parent) {
    // Only a direct TraceWindow child of parent counts, so a parent has at most one; without a
    // parent every call makes a new window.
    auto* w = parent ? parent->findChild<TraceWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = new TraceWindow(std::move(seams), lang, parent);
        // Closing deletes the window, so the next Show builds a new one with empty panes.
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->Relabel(lang);
    w->show();
    w->raise();
    return w;
}

void TraceWindow::Relabel(Lang lang) {
    lang_ = lang;
    setWindowTitle(T(kTitle, lang));
    ifaceBox_->setTitle(T(kInterface, lang));
    ifaceBox_->setAccessibleName(ifaceBox_->title().trimmed());
    for (int i = 0; i < static_cast<int>(std::size(kIfaces)); ++i) {
        QAbstractButton* r = ifaces_->button(i + 1);
        r->setText(T(kIfaces[i], lang));
        r->setAccessibleName(r->text().trimmed());
    }
    decoderLabel_->setText(T(kDecoder, lang));
    for (int i = 0; i < static_cast<int>(std::size(kDecoders)); ++i) decoder_->setItemText(i, T(kDecoders[i], lang));
    decoder_->setAccessibleName(decoderLabel_->text());
    searchLabel_->setText(T(kSearch, lang));
    // chopped(1) drops the trailing colon of the label for the accessible name.
    search_->setAccessibleName(searchLabel_->text().chopped(1));
    search_->setToolTip(WithShortcut(search_->accessibleName(), QKeySequence::Find));
    const std::pair<QPushButton*, Text> buttons[] = {{start_, kStart}, {stop_, kStop},   {open_, kOpen},
                                                     {save_, kSave},   {clear_, kClear}, {help_, kHelp},
                                                     {exit_, kExit},   {find_, kFind}};
    for (const auto& [b, t] : buttons) {
        b->setText(T(t, lang));
        // "&Open ..." becomes "Open"; these names also serve as titles of the open and save
        // dialogs.
        b->setAccessibleName(b->text().remove(QLatin1Char('&')).remove(QStringLiteral(" ...")));
    }
    bin_->setAccessibleName(T(kReadable, lang));
    hex_->setAccessibleName(T(kHexPane, lang));
    count_->setAccessibleName(windowTitle());
    found_->clear();
    // opened_ is set by OpenFile, which calls Relabel afterwards to show the file name here and in
    // the tooltip.
    file_->setText(opened_.isEmpty() ? QString() : QString::fromStdString(Fmt(kOpened, lang, opened_.toStdString())));
    file_->setToolTip(file_->text());
    ShowLineCount();
}

// The enum's value is used directly as the button id.
void TraceWindow::SetInterface(TraceInterface iface) { ifaces_->button(static_cast<int>(iface))->setChecked(true); }

TraceInterface TraceWindow::Interface() const { return static_cast<TraceInterface>(ifaces_->checkedId()); }

void TraceWindow::SetDecoder(std::optional<TraceDecoderKind> kind) {
    int index = 0;
    // Index 0 (Automatic) stays when kind is empty or not in kDecoderKinds; Esser, third in the
    // table, gives index 3.
    for (std::size_t i = 0; kind && i < std::size(kDecoderKinds); ++i)
        if (kDecoderKinds[i] == *kind) index = static_cast<int>(i) + 1;
    decoder_->setCurrentIndex(index);
}

std::optional<TraceDecoderKind> TraceWindow::Decoder() const {
    const int i = decoder_->currentIndex();
    // Index 0, or -1 for an empty combo, means no decoder is forced.
    if (i <= 0) return std::nullopt;
    return kDecoderKinds[i - 1];
}

bool TraceWindow::Start() {
    if (running_) return false;
    TraceSettings settings;
    settings.iface = Interface();
    settings.decoder = Decoder();
    // Address 0 when the link is set to use it, otherwise the target device address, read
    // atomically.
    settings.address = seams_.link.UseAddress0 ? 0 : seams_.link.TargetDevAdr.load();
    settings.programVersion = ProgramVersionInfo().LblDateiVersion;
    settings.catalogue = seams_.catalogue;
    settings.keepLines = false;  // the panes keep them, bounded
    auto live = std::make_shared<LiveTrace>(settings, seams_.maxLines, journal_);
    // A ticket of 0 means the worker did not take the job; the window then shows the error and
    // stays stopped without touching its lines.
    const auto ticket = seams_.worker.Post(
        [live](TransferEnv& env, std::stop_token stop) {
            live->session.Job()(env, stop);
            std::lock_guard lock(live->mu);
            live->port = env.link.actPortName();
            live->ended = true;
        },
        LinkWorker::WhenBusy::Refuse);
    if (ticket == 0) {
        seams_.dialogs.Error(transfertext::kErr9088.in(lang_));
        return false;
    }
    // A live trace follows an opened file: the file's lines and bytes are not part of it.
    if (!opened_.isEmpty()) Clear();
    // Clear ran before running_ is set, since Clear returns at once while a trace runs.
    live_ = live;
    running_ = true;
    saved_ = false;
    TraceStart();
    flush_->start();
    return true;
}

void TraceWindow::Stop() {
    // Both signals are sent because the job may still be queued, where only the stop flag reaches
    // it.
    if (!running_ || !live_) return;
    live_->stop = true;
    seams_.worker.RequestStop();
}

void TraceWindow::TraceStart() {
    ShowRunning(true);
    SwitchBusTimer(true);
}

void TraceWindow::TraceStop() {
    SwitchBusTimer(false);
    ShowRunning(false);
}

void TraceWindow::ShowRunning(bool on) {
    start_->setEnabled(!on);
    stop_->setEnabled(on);
    // The raw data grows on the worker until the session ends.
    for (QWidget* w : std::initializer_list<QWidget*>{open_, save_, clear_, ifaceBox_, decoder_}) w->setEnabled(!on);
}

// The bus status view refreshes while a trace or debug session runs.
void TraceWindow::SwitchBusTimer(bool on) {
    // Every BusStatusView anywhere under the parent is switched, not only its direct children.
    if (QWidget* root = parentWidget())
        for (BusStatusView* v : root->findChildren<BusStatusView*>()) v->SetTimerActive(on);
}

void TraceWindow::Flush() {
    if (!live_) return;
    // taken has the panes' limit, so one flush never carries more lines than the panes can hold.
    TraceLineStore taken(seams_.maxLines);
    bool ended = false;
    {
        std::lock_guard lock(live_->mu);
        // The lines and the ended flag are read under one lock; the model is updated after the
        // lock is released, so the worker is not held up by the views.
        taken.Append(live_->pending);
        ended = live_->ended;
    }
    if (!taken.empty()) {
        const QScrollBar* bar = bin_->verticalScrollBar();
        // New lines are followed only when the view was already at the bottom; a user scrolled up
        // stays where they are.
        const bool atEnd = bar->value() == bar->maximum();
        model_->Append(taken);
        if (atEnd) ScrollToEnd();
        ShowLineCount();
    }
    // The job sets ended only after its session returns, and ended is read under the same lock as
    // the last lines, so no line arrives after Ended.
    if (ended && running_) Ended();
}

// The session's job is over: its raw bytes join the window's, and what went wrong is shown.
void TraceWindow::Ended() {
    running_ = false;
    flush_->stop();
    // Moving live_ out makes Flush and Stop return early from now on and leaves the job's copy as
    // the last owner.
    const std::shared_ptr<LiveTrace> live = std::move(live_);
    const TraceSession& s = live->session;
    // Raw bytes add up across traces: a second trace appends to the first unless Clear ran in
    // between.
    raw_ += s.Recording().raw;
    // A later save proposes this name unless a file has been opened since.
    proposed_ = s.ProposedBaseName();
    TraceStop();
    if (s.RefusedOldFirmware()) seams_.dialogs.Error(TraceOldFirmwareText(lang_));
    if (s.End() == StreamEnd::LineGone) seams_.dialogs.Error(LineGoneText(lang_, live->port));
}

void TraceWindow::ScrollToEnd() {
    bin_->scrollToBottom();
    hex_->scrollToBottom();
}

void TraceWindow::ShowLineCount() {
    const TraceLineStore& l = model_->lines();
    const std::string n = std::to_string(l.size());
    // With 1000 lines shown and 250 dropped the label reads "1000 lines (250 older ones dropped)".
    count_->setText(QString::fromStdString(l.Dropped() == 0 ? Fmt(kLines, lang_, n)
                                                            : Fmt(kLinesDropped, lang_, n, std::to_string(l.Dropped()))));
}

void TraceWindow::Clear() {
    if (running_) return;
    raw_.clear();
    opened_.clear();
    file_->clear();
    found_->clear();
    model_->Clear();
    journal_->Clear();
    // An empty window has nothing to lose, so closing it does not ask to save.
    saved_ = true;
    ShowLineCount();
}

int TraceWindow::lineCount() const { return model_->rowCount(); }

std::uint64_t TraceWindow::droppedLines() const { return model_->lines().Dropped(); }

int TraceWindow::currentLine() const { return bin_->currentIndex().isValid() ? bin_->currentIndex().row() : -1; }

QString TraceWindow::readableText() const { return model_->PaneText(0); }

QString TraceWindow::hexText() const { return model_->PaneText(1); }

// The .txt and .hex get every line from the journal; only when it lost lines do they come from the
// panes, and then the user is told what they lack.
bool TraceWindow::SaveTo(const QString& path) {
    const TraceFileNames names = TraceFileNamesOf(path.toStdString());
    std::string text, hex, failed, error;
    // The journal is used only when it kept every line and reads back; otherwise the panes' lines,
    // bounded by maxLines, are written.
    const bool whole = journal_->complete() && journal_->Read(text, hex);
    if (!whole) {
        const TraceRecording panes = model_->lines().ToRecording({});
        text = TracePaneText(panes.ascii);
        hex = TracePaneText(panes.hex);
    }
    // On failure, failed names the file that could not be written and error the reason.
    if (!SaveTraceFiles(raw_, text, hex, names, &failed, &error)) {
        seams_.dialogs.Error(CannotWriteText(lang_, failed, error));
        return false;
    }
    saved_ = true;
    // The warning appears only when pane lines were used and some were dropped; when the journal
    // failed but nothing was dropped, the panes hold every line and nothing is said.
    if (!whole && droppedLines() > 0)
        seams_.dialogs.Warning(Fmt(kOnlyNewest, lang_, names.text.string(), names.hex.string(),
                                   std::to_string(lineCount()), names.raw.string()));
    return true;
}

void TraceWindow::AskAndSave() {
    if (running_) return;
    // An opened file proposes its own base name again, so run.TRC proposes run.TRC; a live trace
    // proposes the name its session gave.
    const QString base = !opened_.isEmpty() ? QFileInfo(opened_).completeBaseName() : QString::fromStdString(proposed_);
    const QString path =
        AskSavePath(this, seams_.dialogs, lang_,
                    {save_->accessibleName(), QString::fromStdString(seams_.dataFolder) + QStringLiteral("Trace"),
                     base.isEmpty() ? QString() : base + QStringLiteral(".TRC"), QString::fromLatin1(kFilter),
                     QStringLiteral("TRC"), kOverwrite},
                    [](const QString& chosen) {
                        // The overwrite question names whichever of the raw, text and hex files
                        // that a save to the chosen path writes already exist.
                        const TraceFileNames n = TraceFileNamesOf(chosen.toStdString());
                        return QStringList{QString::fromStdString(n.raw.string()), QString::fromStdString(n.text.string()),
                                           QString::fromStdString(n.hex.string())};
                    });
    if (!path.isEmpty()) SaveTo(path);
}

bool TraceWindow::OpenFile(const QString& path) {
    if (running_) return false;
    std::string bytes, reason;
    if (!ReadTraceFile(path.toStdString(), bytes, &reason)) {
        seams_.dialogs.Error(CannotReadTraceText(lang_, path.toStdString(), reason));
        return false;
    }
    // The raw bytes replace any earlier ones; the lines come from Redecode, not from the file.
    raw_ = std::move(bytes);
    opened_ = path;
    saved_ = true;
    Redecode();
    Relabel(lang_);
    return true;
}

// An opened file shows what the chosen decoder makes of it.
void TraceWindow::Redecode() {
    // A live trace's decoder is fixed when it starts, so a change while running or with no file
    // open only records the choice.
    if (opened_.isEmpty() || running_) return;
    TraceLineStore lines(seams_.maxLines);
    journal_->Clear();
    // Automatic decodes with Default here; the journal gets every line again while the store stays
    // bounded by maxLines.
    DecodeTraceBytes(Decoder().value_or(TraceDecoderKind::Default), raw_, [&](std::string_view a, std::string_view h) {
        lines.Add(a, h);
        journal_->Add(a, h);
    });
    model_->Replace(lines);
    found_->clear();
    ShowLineCount();
}

void TraceWindow::AskAndOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, open_->accessibleName(), QString::fromStdString(seams_.dataFolder) + QStringLiteral("Trace"),
        QString::fromLatin1(kFilter));
    if (!path.isEmpty()) OpenFile(path);
}

bool TraceWindow::FindNext(const QString& text) {
    const int current = currentLine();
    // The search begins on the line after the current one; the result is a row of the model's
    // store.
    const auto row = FindTraceLine(model_->lines(), text.toStdString(), static_cast<std::size_t>(current + 1));
    if (!row) {
        // An empty search clears the label instead of saying "not found".
        found_->setText(text.isEmpty() ? QString() : T(kNotFound, lang_));
        return false;
    }
    found_->clear();
    const QModelIndex index = model_->index(static_cast<int>(*row), 0);
    // The selection model is shared, so this selects the row in both panes; centring bin_ moves
    // hex_ too through the linked scroll bars.
    bin_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    bin_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

// Every way of closing ends here: Escape rejects, and closing the window (Exit, its frame) rejects
// through QDialog::closeEvent.
void TraceWindow::reject() {
    Stop();
    // The session's last lines and raw bytes belong to what may be saved; the events go on meanwhile.
    if (live_) {
        QEventLoop loop;
        QTimer poll;
        // Flushes every 10 ms until Ended clears running_, while the events of the rest of the
        // program go on.
        connect(&poll, &QTimer::timeout, &loop, [&] {
            Flush();
            if (!running_) loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a worker that never ends keeps no window open
        loop.exec();
    }
    // Asks only when there are unsaved raw bytes; a declined or cancelled save still closes the
    // window.
    if (!saved_ && !raw_.empty() &&
        seams_.dialogs.Show(DialogKind::YesNo, kSaveAsk.in(lang_)) == DialogAnswer::Yes)
        AskAndSave();
    // Set so that a later reject does not ask again.
    saved_ = true;
    QDialog::reject();
}

}  // namespace qx::ui
