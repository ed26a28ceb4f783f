/*
 * Runs the downloads dialog: a device ID typed by the user goes as a JSON request to the web
 * client, the decoded answer fills the description pane and one column of links per file category,
 * and a clicked link is saved to a path the user picks. Each request or download runs on the one
 * worker thread through RunInBackground, which sets busy_ before starting and clears it in a
 * callback queued back to the GUI thread, and Read and Download return early while busy_ is set.
 * Messages the client raises on the worker are parked in Deferred and shown only after the result
 * has been applied.
 */
#include "web/downloads_window.h"

#include <QCheckBox>
#include <QDir>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <mutex>
#include <utility>

#include "common/qt_seams.h"
#include "model/message_code.h"
#include "web/web_messages.h"

namespace qx::ui {

namespace {

constexpr Text kWindowCaption{"Downloads ", "Downloads"};
constexpr Text kRead{"Lesen", "Read"};
constexpr Text kDownloadsLabel{"Downloads", "Downloads"};
constexpr Text kOpenPdf{"  PDF Datei nach dem Speichern öffnen ", "Open PDF file after saving"};
constexpr Text kCancel{"Abbrechen", "Cancel"};
constexpr Text kAccept{"Übernehmen", "Accept"};
constexpr Text kCancelRequest{"Anfrage abbrechen", "Cancel request"};
constexpr Text kDescriptionHint{"Beschreibung des Geräts", "Description of the device"};
// Indexed by FileCategory as an int, like the names table in Build and the answer's files array,
// so the three must keep the same category order.
constexpr const Text* kGroupCaptions[kFileCategoryCount] = {&kCapManuals, &kCapFirmware, &kCapDescription};

// Picks the caption for the language and converts it from UTF-8.
QString Q(const Text& t, Lang l) { return QString::fromUtf8(t.in(l)); }
// Screen-reader names drop padding and '&' mnemonic markers, so "  &Read " becomes "Read".
QString Accessible(const QString& caption) { return caption.trimmed().remove(QLatin1Char('&')); }

// The window asks the overwrite question itself (also for the name it completes with an ending).
QString DefaultAskSaveName(QWidget* parent, const QString& proposed, const QString& filter) {
    // Download asks about overwriting itself, so the dialog's own question is off; this also
    // covers a name that only gets its ending after the dialog closes.
    return QFileDialog::getSaveFileName(parent, QString(), proposed, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

// Names and paths from the service are text: a tooltip would take them as markup when they look like it.
QString PlainToolTip(const QString& text) {
    // A name such as "<b>x</b>" is escaped and wrapped in <qt>, so the tooltip shows those
    // characters literally instead of bold text.
    return Qt::mightBeRichText(text) ? QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped()) : text;
}

// Hands the saved file to the desktop as a local file URL.
void DefaultOpenFile(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

}  // namespace

// THTTP's messages, collected on the worker and shown on the GUI thread once the request is over.
class DownloadsWindow::Deferred : public UserDialogs {
public:
    // Runs on the worker: it only records the message and answers Ok at once, so the client never
    // waits on a dialog, and any question it asks gets Ok, not the user's answer.
    DialogAnswer Show(DialogKind kind, const std::string& text) override {
        std::lock_guard lock(mu_);
        shown_.push_back({kind, text});
        return DialogAnswer::Ok;
    }
    // Swaps the list out under the lock, so each message is shown once and in the order it came.
    std::vector<ScriptedDialogs::Shown> Take() {
        std::lock_guard lock(mu_);
        return std::exchange(shown_, {});
    }

private:
    std::mutex mu_;
    std::vector<ScriptedDialogs::Shown> shown_;
};

TMyLabel::TMyLabel(Data data, QWidget* parent) : QLabel(parent), data_(std::move(data)) {
    setTextFormat(Qt::PlainText);  // a name from the service, never markup
    setText(data_.File);
    // The URL is data from the service, so it goes through PlainToolTip like the name.
    setToolTip(PlainToolTip(data_.url));
    setAccessibleName(data_.File);
    setAccessibleDescription(data_.url);
    setCursor(Qt::PointingHandCursor);
    // Lets Tab reach the link, so keyPressEvent can activate it without a mouse.
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    // Starts in the same colour that leaveEvent restores.
    SetColour("blue");
}

void TMyLabel::SetColour(const char* colour) { setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour))); }
void TMyLabel::enterEvent(QEnterEvent*) { SetColour("red"); }
void TMyLabel::leaveEvent(QEvent*) { SetColour("blue"); }

void TMyLabel::mouseReleaseEvent(QMouseEvent* e) {
    // Emits only when the button is released inside the label, so pressing and then dragging off
    // it does nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked(this);
}

void TMyLabel::keyPressEvent(QKeyEvent* e) {
    // Return, Enter and Space activate the link; other keys keep QLabel's handling.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) emit clicked(this);
    else QLabel::keyPressEvent(e);
}

// deferred_ is declared before http_, so it already exists when the client is given a reference to
// it.
DownloadsWindow::DownloadsWindow(DownloadsSetup setup, QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      lang_(setup_.web.lang),
      deferred_(std::make_unique<Deferred>()),
      http_(setup_.web, setup_.posts, *deferred_),
      askSaveName_(DefaultAskSaveName),
      openFile_(DefaultOpenFile) {
    setObjectName(QStringLiteral("TForm_Download"));
    Build();
    Relabel(lang_);
    // Starts with no links and Accept disabled.
    ClearResults();
}

// Cancels first so a running request returns soon, then joins, because the worker's lambda uses
// http_ and this.
DownloadsWindow::~DownloadsWindow() {
    http_.Cancel();
    if (worker_.joinable()) worker_.join();
}

void DownloadsWindow::Build() {
    gb_Device = new QGroupBox(this);
    lbl_deviceId = new QLabel(gb_Device);
    edt_DeviceId = new QLineEdit(gb_Device);
    edt_DeviceId->setFixedWidth(130);
    btn_read = new QPushButton(gb_Device);
    mem_Description = new QPlainTextEdit(gb_Device);
    mem_Description->setReadOnly(true);
    mem_Description->setMinimumHeight(90);
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(lbl_deviceId);
    idRow->addWidget(edt_DeviceId);
    idRow->addWidget(btn_read);
    idRow->addStretch();
    auto* deviceLayout = new QVBoxLayout(gb_Device);
    deviceLayout->addLayout(idRow);
    deviceLayout->addWidget(mem_Description);

    lbl_Download = new QLabel(this);
    QFont bold = lbl_Download->font();
    bold.setBold(true);
    lbl_Download->setFont(bold);
    auto* lists = new QHBoxLayout;
    // Object names per category row, in the same order as kGroupCaptions.
    const char* names[kFileCategoryCount][3] = {{"gb_Manual", "sbx_Manual", "box_Manual"},
                                                {"gb_Firmware", "sbx_Firmware", "box_Firmware"},
                                                {"db_Description", "sbx_Description", "box_Description"}};
    for (int c = 0; c < kFileCategoryCount; ++c) {
        groups_[c] = new QGroupBox(this);
        groups_[c]->setObjectName(QLatin1String(names[c][0]));
        groups_[c]->setFixedSize(220, 266);
        scrolls_[c] = new QScrollArea(groups_[c]);
        scrolls_[c]->setObjectName(QLatin1String(names[c][1]));
        // The box has no layout: AddLink places links with move and sizes the box itself.
        boxes_[c] = new QWidget;
        boxes_[c]->setObjectName(QLatin1String(names[c][2]));
        scrolls_[c]->setWidget(boxes_[c]);
        // Keeps the size AddLink gives the box, so the scroll area shows scroll bars once the
        // links outgrow it.
        scrolls_[c]->setWidgetResizable(false);
        auto* l = new QVBoxLayout(groups_[c]);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(scrolls_[c]);
        lists->addWidget(groups_[c]);
    }
    cbx_Open = new QCheckBox(this);
    pb_Download = new QProgressBar(this);
    btn_CancelRequest = new QPushButton(this);
    btn_Accept = new QPushButton(this);
    btn_Ok = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cbx_Open);
    buttons->addStretch();
    buttons->addWidget(btn_Accept);
    buttons->addWidget(btn_Ok);
    auto* progress = new QHBoxLayout;
    progress->addWidget(pb_Download, 1);
    progress->addWidget(btn_CancelRequest);
    auto* main = new QVBoxLayout(this);
    main->addWidget(gb_Device);
    main->addWidget(lbl_Download);
    main->addLayout(lists);
    main->addLayout(progress);
    main->addLayout(buttons);
    // The window takes the layout's size hint and cannot be resized by the user.
    main->setSizeConstraint(QLayout::SetFixedSize);

    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {gb_Device, "gb_Device"}, {lbl_deviceId, "lbl_deviceId"}, {edt_DeviceId, "edt_DeviceId"},
             {btn_read, "btn_read"}, {mem_Description, "mem_Description"}, {lbl_Download, "lbl_Download"},
             {cbx_Open, "cbx_Open"}, {pb_Download, "pb_Download"}, {btn_CancelRequest, "btn_CancelRequest"},
             {btn_Accept, "btn_Accept"}, {btn_Ok, "btn_Ok"}})
        w->setObjectName(QLatin1String(name));
    btn_read->setDefault(true);
    connect(btn_read, &QPushButton::clicked, this, &DownloadsWindow::Read);
    connect(edt_DeviceId, &QLineEdit::returnPressed, this, &DownloadsWindow::Read);
    connect(btn_Ok, &QPushButton::clicked, this, &DownloadsWindow::reject);
    connect(btn_Accept, &QPushButton::clicked, this, &DownloadsWindow::accept);
    connect(btn_CancelRequest, &QPushButton::clicked, this, &DownloadsWindow::CancelRequest);
    // Sets the idle state: Read enabled, Cancel request disabled, empty progress bar.
    SetBusy(false);
}

// Also switches the client, so its messages come in the same language as the captions.
void DownloadsWindow::Relabel(Lang lang) {
    lang_ = lang;
    http_.SetLanguage(lang);
    setWindowTitle(Q(kWindowCaption, lang));
    setAccessibleName(Accessible(windowTitle()));
    gb_Device->setTitle(Q(kCapDeviceInformation, lang));
    lbl_deviceId->setText(Q(kCapDeviceId, lang));
    btn_read->setText(Q(kRead, lang));
    lbl_Download->setText(Q(kDownloadsLabel, lang));
    for (int c = 0; c < kFileCategoryCount; ++c) {
        groups_[c]->setTitle(Q(*kGroupCaptions[c], lang));
        groups_[c]->setAccessibleName(Accessible(groups_[c]->title()));
        scrolls_[c]->setAccessibleName(Accessible(groups_[c]->title()));
    }
    cbx_Open->setText(Q(kOpenPdf, lang));
    btn_CancelRequest->setText(Q(kCancelRequest, lang));
    btn_Accept->setText(Q(kAccept, lang));
    btn_Ok->setText(Q(kCancel, lang));
    gb_Device->setAccessibleName(Accessible(gb_Device->title()));
    edt_DeviceId->setAccessibleName(Accessible(lbl_deviceId->text()));
    mem_Description->setAccessibleName(Q(kDescriptionHint, lang));
    pb_Download->setAccessibleName(Accessible(lbl_Download->text()));
    // Accessible names are taken from the button texts, so the texts must be set above first.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(btn_read), static_cast<QAbstractButton*>(cbx_Open),
                               static_cast<QAbstractButton*>(btn_CancelRequest),
                               static_cast<QAbstractButton*>(btn_Accept), static_cast<QAbstractButton*>(btn_Ok)})
        b->setAccessibleName(Accessible(b->text()));
    lbl_deviceId->setAccessibleName(Accessible(lbl_deviceId->text()));
    lbl_Download->setAccessibleName(Accessible(lbl_Download->text()));
    // The other language's captions may be wider: fit the window now, not on the next event.
    layout()->activate();
}

QString DownloadsWindow::deviceId() const { return edt_DeviceId->text(); }
void DownloadsWindow::setDeviceId(const QString& id) { edt_DeviceId->setText(id); }

// Collects the category's links in creation order, skipping any child that is not a TMyLabel.
std::vector<TMyLabel*> DownloadsWindow::Links(FileCategory category) const {
    std::vector<TMyLabel*> links;
    for (QObject* o : boxes_[static_cast<int>(category)]->children())
        if (auto* l = qobject_cast<TMyLabel*>(o)) links.push_back(l);
    return links;
}

// Each showing starts with empty results and current captions; the device ID field is kept, so an
// ID set before show stays.
void DownloadsWindow::showEvent(QShowEvent* e) {
    ClearResults();
    Relabel(lang_);
    QDialog::showEvent(e);
}

// Cancels a running request but does not wait for it; the worker is joined by the next
// RunInBackground or by the destructor.
void DownloadsWindow::reject() {
    CancelRequest();
    QDialog::reject();
}

void DownloadsWindow::ClearResults() {
    mem_Description->clear();
    for (QWidget* box : boxes_) {
        const QObjectList children = box->children();
        // Iterates a copy of the child list, since each delete removes the child from the box.
        for (auto it = children.rbegin(); it != children.rend(); ++it) delete *it;
        // Resets the box to the viewport's width, which AddLink's width check starts from.
        box->resize(scrolls_[0]->viewport()->width(), 10);
    }
    btn_Accept->setEnabled(false);
}

void DownloadsWindow::SetBusy(bool busy) {
    busy_ = busy;
    btn_read->setEnabled(!busy);
    btn_CancelRequest->setEnabled(busy);
    for (QWidget* box : boxes_) box->setEnabled(!busy);
    if (busy) {
        // Range 0..0 turns the bar into a busy indicator until download progress arrives.
        pb_Download->setRange(0, 0);
        setCursor(Qt::BusyCursor);
    } else {
        // Range 0..1 at 0 shows an empty bar without a percentage.
        pb_Download->setRange(0, 1);
        pb_Download->setValue(0);
        pb_Download->setTextVisible(false);
        unsetCursor();
    }
}

void DownloadsWindow::CancelRequest() {
    // Does nothing when idle, so reject can call it at any time.
    if (busy_) http_.Cancel();
}

// `work` runs on the worker and returns what the GUI thread does with its result.
void DownloadsWindow::RunInBackground(std::function<std::function<void()>()> work) {
    // Callers return while busy_ is set, so the earlier work has already delivered its result; the
    // join only waits for that thread to exit.
    if (worker_.joinable()) worker_.join();
    SetBusy(true);
    worker_ = std::jthread([this, work = std::move(work)] {
        std::function<void()> done = work();
        // Queued onto the GUI thread: busy_ is cleared, the result applied, the client's messages
        // shown, and only then is finished_work emitted.
        QMetaObject::invokeMethod(this, [this, done = std::move(done)] {
            SetBusy(false);
            done();
            ShowDeferred();
            emit finished_work();
        }, Qt::QueuedConnection);
    });
}

void DownloadsWindow::ShowDeferred() {
    for (const auto& m : deferred_->Take()) setup_.dialogs.Show(m.kind, m.text);
}

void DownloadsWindow::Read() {
    if (busy_) return;
    // Runs before validation, so an invalid ID also clears the previous results.
    ClearResults();
    const std::string id = edt_DeviceId->text().toStdString();
    // Checked on the GUI thread; a bad ID shows the error and starts no request.
    if (!IsValidDeviceId(id)) {
        setup_.dialogs.Error(Fmt(kErr2401InvalidDeviceId, lang_, id));
        return;
    }
    RunInBackground([this, id] {
        // Shared, so the lines outlive the worker and the copyable callback can reach them.
        auto lines = std::make_shared<std::vector<std::string>>();
        const bool ok = http_.HttpPostJson(id, DeviceInfoRequestBody(id), *lines, tUseDevInfo);
        return std::function<void()>([this, lines, ok] { ShowAnswer(*lines, ok); });
    });
}

void DownloadsWindow::ShowAnswer(const std::vector<std::string>& lines, bool ok) {
    // A failed or empty reply changes nothing here; the client's own messages follow through
    // ShowDeferred.
    if (!ok || lines.empty()) return;
    mem_Description->clear();
    szFirmware_.clear();
    // Only the first line of the reply is decoded.
    const DeviceAnswerResult r = DecodeDeviceAnswer(lines.front(), lang_);
    // Undecodable reply: shown as an error, and Accept stays disabled.
    if (!r.answer) {
        setup_.dialogs.Error(r.errorMessage);
        return;
    }
    const DeviceAnswer& a = *r.answer;
    // An error reported by the service goes into the description pane instead of links, and Accept
    // stays disabled.
    if (a.error) {
        mem_Description->appendPlainText(QString::fromStdString(*a.error));
        return;
    }
    if (a.deviceId) edt_DeviceId->setText(QString::fromStdString(*a.deviceId));
    if (a.capabilityText) mem_Description->setPlainText(FromCore(*a.capabilityText));
    for (const std::string& line : a.posts) setup_.posts.PostLogLine(line);
    for (int c = 0; c < kFileCategoryCount; ++c) {
        const auto& files = a.files[c];
        for (int i = 0; i < static_cast<int>(files.size()); ++i) AddLink(static_cast<FileCategory>(c), files[i], i);
    }
    szFirmware_ = a.szFirmware;
    // Accept is enabled only once an answer is decoded without error and its links are built.
    btn_Accept->setEnabled(true);
    // Warned about only after the offered links are already shown.
    if (!a.tooManyFiles.empty()) setup_.dialogs.Warning(a.tooManyFiles);
}

void DownloadsWindow::AddLink(FileCategory category, const OfferedFile& file, int index) {
    const int c = static_cast<int>(category);
    // Firmware is saved into the firmware folder by default; every other category goes to the
    // documents folder.
    const std::string& folder = category == FileCategory::Firmware ? setup_.firmwareFolder : setup_.documentsFolder;
    auto* link = new TMyLabel({QString::fromStdString(file.name), QString::fromStdString(file.url),
                               QString::fromStdString(folder)},
                              boxes_[c]);
    // Rows are 20 pixels apart: index 2 goes to y = 50.
    link->move(10, index * 20 + 10);
    link->adjustSize();
    link->show();
    // The box grows to hold the new link: for index 2 its height becomes 80, and its width never
    // shrinks.
    boxes_[c]->resize(std::max(boxes_[c]->width(), link->x() + link->width() + 10), link->y() + 30);
    connect(link, &TMyLabel::clicked, this, &DownloadsWindow::Download);
}

void DownloadsWindow::Download(TMyLabel* link) {
    if (busy_) return;
    const TMyLabel::Data d = link->data();
    // The type comes from the service's name and chooses the offered filter and the default
    // ending.
    const bool pdf = IsPdfName(d.File.toStdString());
    const QString documentation = Q(kDocumentation, lang_);
    const QString filter = pdf ? documentation + QStringLiteral(" (*.pdf)") : documentation + QStringLiteral(" (*.cde)");
    const QString base = QString::fromStdString(ServiceFileBaseName(d.File.toStdString()));
    // Without a local folder only the base name is proposed.
    const QString proposed = d.localPath.isEmpty() ? base : QDir(d.localPath).filePath(base);
    QString chosen = askSaveName_(this, proposed, filter);
    if (chosen.isEmpty()) return;  // nothing was saved, so there is nothing to open
    // A name without an ending gets the type's one, so "manual" becomes "manual.pdf", and the
    // overwrite check below sees that final name.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += pdf ? QStringLiteral(".pdf") : QStringLiteral(".cde");
    // Decided again from the final name, since the user may have chosen another ending.
    const bool chosenPdf = IsPdfName(chosen.toStdString());
    // If the user does not answer Yes, nothing is downloaded; the existing file may still be
    // opened, and finished_work is emitted here because no worker runs.
    if (QFileInfo::exists(chosen) &&
        setup_.dialogs.Show(DialogKind::YesNo, Fmt(kOverwriteQuestion, lang_, chosen.toStdString())) != DialogAnswer::Yes) {
        OpenIfPdf(chosen, chosenPdf);
        emit finished_work();
        return;
    }
    // Called on the worker and passed to the GUI thread; reports with no known total or after the
    // request ended are ignored, and 250 of 1000 bytes shows as 250 on the 0..1000 scale.
    http_.SetDownloadProgress([this](std::int64_t now, std::int64_t total) {
        QMetaObject::invokeMethod(this, [this, now, total] {
            if (!busy_ || total <= 0) return;
            pb_Download->setRange(0, 1000);
            pb_Download->setTextVisible(true);
            pb_Download->setValue(static_cast<int>(now * 1000 / total));
        }, Qt::QueuedConnection);
    });
    // Converted on the GUI thread before the worker starts.
    const std::string url = d.url.toStdString(), target = chosen.toStdString();
    RunInBackground([this, url, target, chosen, chosenPdf] {
        const DownloadResult r = http_.DownloadFile(url, target);
        return std::function<void()>([this, r, chosen, chosenPdf] { FinishDownload(r, chosen, chosenPdf); });
    });
}

void DownloadsWindow::FinishDownload(const DownloadResult& r, const QString& path, bool pdf) {
    // A cancelled download goes to the message list as a log line; any other failure is shown as
    // an error.
    if (!r.ok && !r.cancelled) setup_.dialogs.Error(r.message);
    if (r.cancelled) setup_.posts.PostLogLine(LogLine(r.message));
    // A file of that name from before is not what was asked for.
    if (r.ok) OpenIfPdf(path, pdf);
}

void DownloadsWindow::OpenIfPdf(const QString& path, bool pdf) {
    // Opens only when the box is ticked and the file is there.
    if (pdf && cbx_Open->isChecked() && QFileInfo::exists(path)) openFile_(path);
}

}  // namespace qx::ui
