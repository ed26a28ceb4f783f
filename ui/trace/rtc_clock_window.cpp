/*
 * Reads the target device's real-time clock or sets it to the PC time, and shows both times side
 * by side. ReadClock and SetClock both go through Start, which submits one job to the operation
 * runner that reads the device's date format and then reads or sets the clock; Finish takes the
 * Result back and updates the fields, the old-format warning and the status. A one-second timer
 * refreshes the PC time only while the window is shown. read_ remembers whether a device time is
 * on display, so Relabel does not overwrite it.
 */
#include "trace/rtc_clock_window.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "link/transfers/device_clock.h"
#include "link/transfers/operation_runner.h"
#include "link/transfers/transfer_messages.h"
#include "model/message_code.h"
#include "seams/posting.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

namespace {

constexpr Text kTitle{"RTC  Uhrzeit ", "RTC Time"};
constexpr Text kNotRead{"nicht gelesen", "not read"};
constexpr Text kRead{"Uhr auslesen", "Read Device Time"};
constexpr Text kSet{"Gerät Uhr auf aktuelle PC Zeit setzen", "Set Device Time to Current PC Time"};
constexpr Text kOldFormat{"ACHTUNG   Altes Uhrzeit Format   Veraltete Firmware vor 26.11.2021  ",
                          "WARNING   Old Time Format   Outdated Firmware before 26.11.2021"};
constexpr Text kDeviceTime{"Uhrzeit im Gerät", "Device Time"};
constexpr Text kPcTime{"PC Zeit", "PC Time"};
constexpr Text kErrRead{"ERR9178 Die Geräte-Uhr konnte nicht gelesen werden. Kabel und Port prüfen und erneut versuchen.",
                        "ERR9178 The device clock could not be read. Check the cable and the port and try again."};
constexpr Text kErrSet{"ERR9179 Die Geräte-Uhr konnte nicht gestellt werden. Kabel und Port prüfen und erneut versuchen.",
                       "ERR9179 The device clock could not be set. Check the cable and the port and try again."};
constexpr Text kInfSet{"INF9276 Geräte-Uhr auf die PC-Zeit gestellt: %s", "INF9276 Device clock set to the PC time: %s"};

QString T(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }

}  // namespace

// Passed from the job to Finish; fmt starts at tDtNew and raw zero-initialised, so an early
// failure shows no old-format warning.
struct RtcClockWindow::Result {
    bool ok = false;
    blocks::typeDateFormat fmt = blocks::tDtNew;
    TRtcDT raw{};
};

RtcClockWindow::RtcClockWindow(Seams seams, Lang lang, QWidget* parent)
    : QDialog(parent), seams_(seams), lang_(lang) {
    setObjectName(QStringLiteral("TForm_RtcClock"));
    deviceLabel_ = new QLabel;
    pcLabel_ = new QLabel;
    device_ = new QLineEdit;
    pc_ = new QLineEdit;
    for (QLineEdit* e : {device_, pc_}) {
        e->setReadOnly(true);
        e->setMinimumWidth(220);
    }
    device_->setObjectName(QStringLiteral("edt_Rtc"));
    pc_->setObjectName(QStringLiteral("edt_PC_Time"));
    readBtn_ = new QPushButton;
    readBtn_->setObjectName(QStringLiteral("bbtn_RtcRead"));
    setBtn_ = new QPushButton;
    setBtn_->setObjectName(QStringLiteral("bbtn_SetTime"));
    firmware_ = new QLabel;
    firmware_->setObjectName(QStringLiteral("lbl_Firmware"));
    firmware_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    firmware_->setWordWrap(true);
    firmware_->hide();
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("lbl_Status"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    status_->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(deviceLabel_, 0, 0);
    grid->addWidget(device_, 0, 1);
    grid->addWidget(readBtn_, 0, 2);
    grid->addWidget(pcLabel_, 1, 0);
    grid->addWidget(pc_, 1, 1);
    grid->addWidget(setBtn_, 1, 2);
    grid->addWidget(firmware_, 2, 0, 1, 3);
    grid->addWidget(status_, 3, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetMinimumSize);  // the German captions are longer

    tick_ = new QTimer(this);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, [this] { ShowPcTime(); });
    connect(readBtn_, &QPushButton::clicked, this, [this] { ReadClock(); });
    connect(setBtn_, &QPushButton::clicked, this, [this] { SetClock(); });
    Relabel(lang);
    // Shows the PC time at once rather than waiting for the timer.
    ShowPcTime();
}

RtcClockWindow* RtcClockWindow::Show(Seams seams, Lang lang, QWidget* parent) {
    // findChild returns the first direct child of this type, so each parent has at most one clock
    // window; a reused window keeps its old Seams.
    auto* w = parent ? parent->findChild<RtcClockWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!w) {
        w = new RtcClockWindow(seams, lang, parent);
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->Relabel(lang);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void RtcClockWindow::Relabel(Lang lang) {
    lang_ = lang;
    setWindowTitle(T(kTitle, lang));
    deviceLabel_->setText(T(kDeviceTime, lang));
    pcLabel_->setText(T(kPcTime, lang));
    readBtn_->setText(T(kRead, lang));
    setBtn_->setText(T(kSet, lang));
    firmware_->setText(T(kOldFormat, lang));
    // Only while no read has succeeded, so a device time already shown survives a language change.
    if (!read_) device_->setText(T(kNotRead, lang));
    deviceLabel_->setAccessibleName(deviceLabel_->text());
    pcLabel_->setAccessibleName(pcLabel_->text());
    device_->setAccessibleName(deviceLabel_->text());
    pc_->setAccessibleName(pcLabel_->text());
    for (QWidget* w : std::initializer_list<QWidget*>{readBtn_, setBtn_, firmware_})
        w->setAccessibleName(w->property("text").toString());
    // Re-fits the window to the new caption lengths through the minimum-size constraint.
    layout()->activate();
}

void RtcClockWindow::ReadClock() { Start(false); }
void RtcClockWindow::SetClock() { Start(true); }

void RtcClockWindow::Start(bool set) {
    if (running_) return;
    // A busy runner means the job queues, so the status line says it waits.
    SetRunning(true, seams_.runner.Busy());
    // Guards the completion: if the window is destroyed before the job ends, Finish is not called.
    QPointer<RtcClockWindow> self(this);
    auto job = [set](TransferEnv& env, Progress*) {
        Result r;
        DeviceClock clock(env, 0);
        // The format is read before both a read and a set, so Finish can show the old-format
        // warning either way.
        r.fmt = clock.ReadDateFormat();
        r.ok = set ? clock.SetRtcTime() : clock.ReadRtc(r.raw, clock.address());
        return r;
    };
    // Queued, not refused: a port check or a running command ends soon, and the window says it waits.
    const bool started = seams_.runner.Submit<Result>(
        job, [self, set](Result r) { if (self) self->Finish(set, r); }, OperationRunner::WhenBusy::Queue);
    // Not queued: unlock the buttons and report failure at once.
    if (!started) {
        SetRunning(false, false);
        emit finished(false);
    }
}

void RtcClockWindow::Finish(bool set, const Result& r) {
    SetRunning(false, false);
    ShowFormat(r.fmt);
    // A set leaves the device field and read_ as they were.
    if (!set) {
        read_ = r.ok;
        // The raw clock value is formatted according to the device's date format, with three
        // spaces as the separator.
        device_->setText(r.ok ? QString::fromStdString(blocks::ClockText(r.raw, r.fmt, "   ")) : T(kNotRead, lang_));
    }
    if (!r.ok) {
        seams_.dialogs.Error((set ? kErrSet : kErrRead).in(lang_));
    } else if (set) {
        // Refreshing the PC time first makes the status line and the log state the time just sent,
        // trimmed of the field's padding.
        ShowPcTime();
        const std::string line = Fmt(kInfSet, lang_, pc_->text().trimmed().toStdString().c_str());
        ShowStatus(QString::fromStdString(line));
        // Logging is optional; without a log sink only the status line shows it.
        if (seams_.log) seams_.log->PostLogLine(LogLine(line));
    }
    emit finished(r.ok);
}

void RtcClockWindow::SetRunning(bool running, bool waits) {
    running_ = running;
    readBtn_->setEnabled(!running);
    setBtn_->setEnabled(!running);
    // Clears the status when not waiting, which also hides it.
    ShowStatus(waits ? T(transfertext::kInf9277, lang_) : QString());
}

void RtcClockWindow::ShowStatus(const QString& text) {
    status_->setText(text);
    status_->setAccessibleName(text);
    status_->setVisible(!text.isEmpty());
}

// The warning shows only for the tDt211126 format and is hidden again for any other.
void RtcClockWindow::ShowFormat(blocks::typeDateFormat fmt) { firmware_->setVisible(fmt == blocks::tDt211126); }

void RtcClockWindow::ShowPcTime() {
    const QDateTime now = QDateTime::currentDateTime();
    // The field shows the date, three spaces, then the time with a trailing space.
    pc_->setText(now.toString(QStringLiteral("dd.MM.yyyy   ")) + now.toString(QStringLiteral("HH:mm:ss ")));
}

void RtcClockWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each show starts with the warning hidden until a job reports the format.
    firmware_->hide();
    ShowPcTime();
    tick_->start();
}

void RtcClockWindow::hideEvent(QHideEvent* e) {
    // The PC time is not refreshed while hidden.
    tick_->stop();
    QDialog::hideEvent(e);
}

QString RtcClockWindow::deviceTime() const { return device_->text(); }
QString RtcClockWindow::pcTime() const { return pc_->text(); }
QString RtcClockWindow::status() const { return status_->text(); }
// isHidden reflects the label's own flag, so this stays true even while the window itself is
// hidden.
bool RtcClockWindow::oldFormatShown() const { return !firmware_->isHidden(); }

}  // namespace qx::ui
