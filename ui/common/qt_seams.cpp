/*
 * Implements the GUI side of the core's seams. The executor runs a task at once on the GUI thread
 * and queues it there from other threads. A worker thread waits on a promise, polling it, while
 * the GUI thread shows the message box. The pump drains the post queue in order once per burst of
 * notifications. Both threads read the aborted flag of GuiDialogs, so Abort turns every pending
 * and later question into Cancel. Every text coming from the core passes through FromCore.
 */
#include "qt_seams.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <QThread>
#include <future>

namespace qx::ui {

namespace {
// Compares against the application object's thread, so a QCoreApplication instance must exist
// whenever this is called.
bool OnGuiThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
}  // namespace

void UseIconTheme() {
    // Platforms without a desktop theme (offscreen) look in the resources only.
    QStringList paths = QIcon::themeSearchPaths();
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    // When the environment names no data folders, the freedesktop default pair is searched, and
    // each folder contributes its icons subfolder only once.
    if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!paths.contains(dir + QStringLiteral("/icons"))) paths << dir + QStringLiteral("/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // An unset theme or the bare base icon set is replaced so named icons resolve; a theme the
    // desktop chose stays as it is.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QString FromCore(const std::string& text) {
    QString s = QString::fromStdString(text);
    // Windows line ends become single newlines, e.g. "A\r\nB" becomes "A\nB"; a lone carriage
    // return is kept.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

bool GuiExecutor::OnFrontEndThread() const { return OnGuiThread(); }

void GuiExecutor::Execute(std::function<void()> task) {
    if (OnGuiThread()) {
        task();
        return;
    }
    // Without a live context object (never given, or destroyed so the QPointer is null) the task
    // goes to the application object; queued calls from one thread run in posting order.
    QObject* context = context_ ? context_.data() : QCoreApplication::instance();
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
}

DialogAnswer GuiDialogs::ShowMessageBox(QWidget* parent, DialogKind kind, const QString& text, const QString& caption) {
    using B = QMessageBox::StandardButton;
    QMessageBox box(parent);
    box.setTextFormat(Qt::PlainText);  // messages carry names from files, devices and the web service
    // Details (field names, long lists) fold away behind the box's own "Show Details..." button.
    const qsizetype mark = text.indexOf(QChar(kDetailsMark));
    // Text after the first details mark goes to the folded detail pane and the mark itself is
    // dropped, e.g. "Failed<mark>field A" shows "Failed" with "field A" as details.
    box.setText(mark < 0 ? text : text.left(mark).trimmed());
    if (mark >= 0) box.setDetailedText(text.mid(mark + 1));
    box.setWindowTitle(caption.isEmpty() ? QCoreApplication::applicationName() : caption);
    switch (kind) {
        case DialogKind::Error: box.setIcon(QMessageBox::Critical); break;
        case DialogKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case DialogKind::Information: box.setIcon(QMessageBox::Information); break;
        case DialogKind::YesNo: box.setIcon(QMessageBox::Question); box.setStandardButtons(B::Yes | B::No); break;
        case DialogKind::YesNoCancel:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(B::Yes | B::No | B::Cancel);
            break;
        case DialogKind::OkCancel: box.setIcon(QMessageBox::Question); box.setStandardButtons(B::Ok | B::Cancel); break;
        case DialogKind::YesNoAll:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(B::Yes | B::No | B::YesToAll | B::NoToAll);
            break;
    }
    // Any result not listed, Ok included, is answered as Ok.
    switch (box.exec()) {
        case B::Yes: return DialogAnswer::Yes;
        case B::No: return DialogAnswer::No;
        case B::YesToAll: return DialogAnswer::YesToAll;
        case B::NoToAll: return DialogAnswer::NoToAll;
        case B::Cancel: return DialogAnswer::Cancel;
        default: return DialogAnswer::Ok;
    }
}

// The captioned presenter wins over the plain one; a real message box is shown only when neither
// hook is set.
DialogAnswer GuiDialogs::Present(DialogKind kind, const QString& caption, const QString& text) {
    if (captioned_) return captioned_(parent_, kind, caption, text);
    if (presenter_) return presenter_(parent_, kind, text);
    return ShowMessageBox(parent_, kind, text, caption);
}

DialogAnswer GuiDialogs::ShowCaptioned(DialogKind kind, const std::string& caption, const std::string& text) {
    // After Abort no box is shown at all.
    if (aborted_) return DialogAnswer::Cancel;
    if (!OnGuiThread()) return Show(kind, text);  // the captioned boxes belong to windows, never to a job
    return Present(kind, FromCore(caption), FromCore(text));
}

DialogAnswer ShowCaptioned(UserDialogs& dialogs, DialogKind kind, const Text& caption, const std::string& text,
                           Lang lang) {
    // Only the GUI dialogs know captions; any other UserDialogs gets the text alone.
    if (auto* gui = dynamic_cast<GuiDialogs*>(&dialogs)) return gui->ShowCaptioned(kind, caption.in(lang), text);
    return dialogs.Show(kind, text);
}

DialogAnswer GuiDialogs::Show(DialogKind kind, const std::string& text) {
    if (aborted_) return DialogAnswer::Cancel;
    const QString shown = FromCore(text);
    // On the GUI thread the box runs modally right away.
    if (OnGuiThread()) return Present(kind, QString(), shown);
    // The worker waits for the answer; the GUI thread shows the message meanwhile.
    auto answer = std::make_shared<std::promise<DialogAnswer>>();
    auto future = answer->get_future();
    // The lambda is queued onto the parent widget, or onto the application when the parent is
    // gone, so that it runs on the GUI thread.
    QObject* context = parent_ ? static_cast<QObject*>(parent_.data()) : QCoreApplication::instance();
    // The promise is shared so the queued lambda can still set it after this call returned early
    // on abort; the lambda checks aborted_ again before showing anything.
    const bool queued = QMetaObject::invokeMethod(
        context, [this, kind, shown, answer] { answer->set_value(aborted_ ? DialogAnswer::Cancel : Present(kind, QString(), shown)); },
        Qt::QueuedConnection);
    // If queueing fails, the answer is Cancel rather than an endless wait.
    if (!queued) return DialogAnswer::Cancel;
    // Polling every 50 ms lets Abort release the waiting worker even while a box is still open.
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (aborted_) return DialogAnswer::Cancel;
    return future.get();
}

PostPump::PostPump(PostQueue& queue, std::function<void(const Posted&)> handle, QObject* parent)
    : QObject(parent), queue_(queue), handle_(std::move(handle)) {
    // exchange returns the previous flag, so only the first notify of a burst queues a Drain;
    // later ones return until Drain clears the flag.
    queue_.SetNotify([this] {
        // One drain per burst of posts.
        if (scheduled_.exchange(true)) return;
        QMetaObject::invokeMethod(this, [this] { Drain(); }, Qt::QueuedConnection);
    });
}

// Clears the notify so the queue no longer calls back into a destroyed pump.
PostPump::~PostPump() { queue_.SetNotify({}); }

void PostPump::Drain() {
    // The flag is cleared before taking, so a post that arrives during the drain schedules another
    // Drain instead of being missed.
    scheduled_ = false;
    while (auto p = queue_.TryTake()) handle_(*p);
}

}  // namespace qx::ui
