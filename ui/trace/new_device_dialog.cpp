/*
 * Listens to the device link while the user resets the device and picks the device ID out of what
 * the device prints. Listen posts one job on the link worker that starts the ID read, pumps port
 * bytes into a shared ListenBytes under its mutex until stopped, then stops the ID read. A 50 ms
 * GUI timer calls Flush, which takes the pending bytes, feeds them to the collector, whose lines
 * go to the memo, and fills the ID field and enables OK once an ID is found. Showing the dialog
 * clears it and starts listening; hiding or destroying it sets the stop flag and flushes what is
 * left.
 */
#include "trace/new_device_dialog.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <mutex>

#include "link/device_link.h"
#include "link/link_worker.h"
#include "model/codepage.h"
#include "trace/trace_recording.h"
#include "trace/trace_session.h"

namespace qx::ui {

// Held by both the job and the dialog through shared_ptr, so the job's buffer outlives the dialog;
// mu guards pending and ended, while stop is atomic so the pump can check it without the lock.
struct ListenBytes {
    std::mutex mu;
    std::string pending;
    std::atomic<bool> stop{false};
    bool ended = false;
};

namespace {

// The dialog's captions exist in German only; the title in English only.
constexpr Text kTitle{"Detect New Device", "Detect New Device"};
constexpr Text kInstruction{"Gerät mit QuelixPro verbinden.\r\nAuf dem Gerät Reset drücken und auf die Geräte ID warten",
                            "Gerät mit QuelixPro verbinden.\r\nAuf dem Gerät Reset drücken und auf die Geräte ID warten"};
constexpr Text kDeviceId{"Geräte ID ", "Geräte ID "};
constexpr Text kOk{"Übernehmen", "Übernehmen"};
constexpr Text kCancel{"Abbrechen", "Abbrechen"};
constexpr Text kClear{"Löschen", "Löschen"};

// Turns the CRLF in the captions into a single line break for the label.
QString T(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// The device's bytes are taken as code page 1252 and converted to UTF-8 for display.
QString FromDevice(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

}  // namespace

NewDeviceDialog::NewDeviceDialog(LinkWorker& worker, Lang lang, QWidget* parent)
    : QDialog(parent), worker_(worker), bytes_(std::make_shared<ListenBytes>()) {
    setObjectName(QStringLiteral("TForm_NewDevice"));
    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("mem_DevInfo"));
    memo_->setReadOnly(true);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The memo keeps at most 10000 lines; older ones are dropped.
    memo_->setMaximumBlockCount(10000);
    instruction_ = new QLabel;
    instruction_->setObjectName(QStringLiteral("lbl_Instruction"));
    instruction_->setFixedWidth(200);
    instruction_->setWordWrap(true);
    idLabel_ = new QLabel;
    idLabel_->setObjectName(QStringLiteral("lbl_DeviceId"));
    id_ = new QLineEdit;
    id_->setObjectName(QStringLiteral("edt_DeviceId"));
    ok_ = new QPushButton;
    ok_->setObjectName(QStringLiteral("btn_OK"));
    cancel_ = new QPushButton;
    cancel_->setObjectName(QStringLiteral("btn_Cancel"));
    clear_ = new QPushButton;
    clear_->setObjectName(QStringLiteral("btn_Clear"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(clear_, &QPushButton::clicked, this, [this] { Clear(); });

    auto* side = new QVBoxLayout;
    side->addWidget(instruction_);
    side->addWidget(idLabel_);
    side->addWidget(id_);
    side->addStretch();
    for (QPushButton* b : {ok_, cancel_, clear_}) side->addWidget(b);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(memo_, 1);
    layout->addLayout(side);
    flush_ = new QTimer(this);
    flush_->setInterval(50);
    connect(flush_, &QTimer::timeout, this, [this] { Flush(); });
    collector_.onLine = [this](const std::string& line) { memo_->appendPlainText(FromDevice(line)); };
    resize(720, 380);
    Relabel(lang);
    // Empties everything and disables OK until an ID arrives.
    Clear();
}

// Only sets the stop flag; the job keeps its own reference to the buffer, so it can finish after
// the dialog is gone.
NewDeviceDialog::~NewDeviceDialog() { StopListening(); }

void NewDeviceDialog::Relabel(Lang lang) {
    setWindowTitle(T(kTitle, lang));
    instruction_->setText(T(kInstruction, lang));
    idLabel_->setText(T(kDeviceId, lang));
    id_->setAccessibleName(idLabel_->text().trimmed());
    ok_->setText(T(kOk, lang));
    cancel_->setText(T(kCancel, lang));
    clear_->setText(T(kClear, lang));
    for (QWidget* w : std::initializer_list<QWidget*>{instruction_, idLabel_, ok_, cancel_, clear_})
        w->setAccessibleName(w->property("text").toString());
    memo_->setAccessibleName(windowTitle());
}

bool NewDeviceDialog::Listen() {
    // Each listen gets a fresh buffer, so a previous job that is still ending writes into its old
    // buffer, not the new one.
    auto bytes = bytes_ = std::make_shared<ListenBytes>();
    const auto ticket = worker_.Post(
        [bytes](TransferEnv& env, std::stop_token stop) {
            // Bytes are pumped only if the ID read started, but ReadDeviceIdStopp runs either way.
            if (env.link.ReadDeviceIdStart()) {
                StreamPump pump;
                // Taking bytes by reference is sound because the outer lambda, which owns the
                // shared_ptr, lives until PumpStream returns.
                pump.onBytes = [&bytes](std::string_view b) {
                    std::lock_guard lock(bytes->mu);
                    bytes->pending.append(b);
                };
                // The pump ends on the worker's stop token or on the dialog's flag, whichever
                // comes first.
                pump.stop = StreamStopOf(stop, [&bytes] { return bytes->stop.load(); });
                PumpStream(env.link.Port(), env.clock, pump);
            }
            env.link.ReadDeviceIdStopp();
            std::lock_guard lock(bytes->mu);
            bytes->ended = true;
        },
        LinkWorker::WhenBusy::Queue);
    // A ticket of 0 means the worker refused the job, so the timer is not started.
    if (ticket == 0) return false;
    flush_->start();
    return true;
}

void NewDeviceDialog::StopListening() {
    bytes_->stop = true;
    // Takes what arrived before the stop; bytes the job appends after this are never shown.
    Flush();
    flush_->stop();
}

void NewDeviceDialog::Flush() {
    std::string taken;
    {
        std::lock_guard lock(bytes_->mu);
        // The swap keeps the lock short; decoding and widget updates happen outside it.
        taken.swap(bytes_->pending);
    }
    if (taken.empty()) return;
    collector_.Feed(taken);
    // The ID may need several flushes; once found, every later flush with bytes writes the
    // collector's ID into the field again.
    if (!collector_.IdFound()) return;
    id_->setText(FromDevice(collector_.DeviceId()));
    ok_->setEnabled(true);
}

void NewDeviceDialog::Clear() {
    collector_.Clear();
    memo_->clear();
    id_->clear();
    ok_->setEnabled(false);
}

void NewDeviceDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Clear();
    // Every show starts from an empty view with a new listening job; Listen's result is not
    // checked here.
    Listen();
}

void NewDeviceDialog::hideEvent(QHideEvent* e) {
    StopListening();
    QDialog::hideEvent(e);
}

QString NewDeviceDialog::deviceId() const { return id_->text(); }
QString NewDeviceDialog::lines() const { return memo_->toPlainText(); }
bool NewDeviceDialog::canAccept() const { return ok_->isEnabled(); }

}  // namespace qx::ui
