/*
 * Progress window whose label and bar setters may be called from any thread: OnGui runs the change
 * at once on the dialog's thread and queues it otherwise. The Cancel button, Escape and the close
 * button only set UserCancel; the window stays until ShowFor(false) hides it. ShowFor(true) resets
 * the texts and the bar, centres the window on its parent and raises it.
 */
#include "link/progress_dialog.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "common/qt_seams.h"
#include "link/transfers/transfer_messages.h"

namespace qx::ui {
namespace {

constexpr Text kWait{"Bitte warten", "Please wait"};
constexpr Text kCancel{"Abbrechen", "Cancel"};
constexpr Text kBarName{"Fortschritt", "Progress"};

}  // namespace

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      label_(new QLabel(this)),
      wait_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(this)) {
    setObjectName("TForm_pgb");
    label_->setObjectName("lbl_Pgb");
    wait_->setObjectName("lbl_wait");
    bar_->setObjectName("pgb_Com");
    cancel_->setObjectName("btn_Cancel");
    // Modal to the main window only: its tool windows (a running trace's Stop) stay usable.
    setWindowModality(Qt::WindowModal);
    label_->setMinimumWidth(360);
    label_->setWordWrap(true);
    QFont bold = wait_->font();
    bold.setBold(true);
    wait_->setFont(bold);
    wait_->setAlignment(Qt::AlignCenter);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &ProgressDialog::Cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(wait_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ApplyTexts();
    // The label starts with the title text until SetLabel changes it.
    label_->setText(QString::fromUtf8(transfertext::kPgbTitle.in(lang_)));
}

template <class Fn>
void ProgressDialog::OnGui(Fn fn) {
    // The lambdas capture their values by copy, so a queued call still has its text after the
    // caller's string is gone.
    if (QThread::currentThread() == thread())
        fn();
    else
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void ProgressDialog::SetLabel(const std::string& text) {
    OnGui([this, text] { label_->setText(FromCore(text)); });
}

void ProgressDialog::SetRange(int max) {
    // A negative maximum becomes 0, giving the range 0..0, which a QProgressBar shows as a busy
    // indicator.
    OnGui([this, max] { bar_->setRange(0, std::max(max, 0)); });
}

void ProgressDialog::SetPosition(int pos) {
    // Clamped to the bar's range: with 0..100, a position of 150 shows as 100 and -5 as 0.
    OnGui([this, pos] { bar_->setValue(std::clamp(pos, bar_->minimum(), bar_->maximum())); });
}

void ProgressDialog::ShowFor(bool visible) {
    if (!visible) {
        hide();
        return;
    }
    ApplyTexts();
    // Each showing starts from 0 of 100, whatever range the last transfer left.
    bar_->setRange(0, 100);
    bar_->setValue(0);
    adjustSize();
    if (const QWidget* p = parentWidget())
        move(p->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
}

void ProgressDialog::SetLanguage(Lang lang) {
    lang_ = lang;
    ApplyTexts();
}

void ProgressDialog::ApplyTexts() {
    const QString title = QString::fromUtf8(transfertext::kPgbTitle.in(lang_));
    setWindowTitle(title);
    setAccessibleName(title);
    wait_->setText(QString::fromUtf8(kWait.in(lang_)));
    cancel_->setText(QString::fromUtf8(kCancel.in(lang_)));
    cancel_->setAccessibleName(cancel_->text());
    bar_->setAccessibleName(QString::fromUtf8(kBarName.in(lang_)));
    label_->setAccessibleName(title);
    wait_->setAccessibleName(wait_->text());
}

void ProgressDialog::Cancel() { UserCancel = true; }

// Escape reaches reject; overriding it keeps the dialog open and only asks for cancellation.
void ProgressDialog::reject() { Cancel(); }

void ProgressDialog::closeEvent(QCloseEvent* e) {
    Cancel();
    // Ignoring the event keeps the window open; the transfer notices UserCancel and the caller
    // hides the dialog.
    e->ignore();
}

QString ProgressDialog::labelText() const { return label_->text(); }
int ProgressDialog::maximum() const { return bar_->maximum(); }
int ProgressDialog::value() const { return bar_->value(); }

}  // namespace qx::ui
