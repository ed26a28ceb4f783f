#pragma once
// The core's seams on the GUI thread: questions and messages shown while the worker waits, tasks of the
// running operation run in order on the GUI thread, posts drained in order on notify.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "seams/executor.h"
#include "seams/posting.h"
#include "model/language.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

// Runs each task on the GUI thread in the order given; from the GUI thread itself, at once.
class GuiExecutor : public Executor {
public:
    explicit GuiExecutor(QObject* context) : context_(context) {}
    void Execute(std::function<void()> task) override;
    bool OnFrontEndThread() const override;

private:
    QPointer<QObject> context_;
};

// Message boxes over `parent`. From another thread the caller waits for the answer; `Abort` (at shut-down)
// answers every pending and later question with Cancel.
class GuiDialogs : public UserDialogs {
public:
    explicit GuiDialogs(QWidget* parent) : parent_(parent) {}
    DialogAnswer Show(DialogKind kind, const std::string& text) override;
    // A box under a caption of its own ("Eingabefehler", "Problem"); Show's boxes carry the program's name.
    DialogAnswer ShowCaptioned(DialogKind kind, const std::string& caption, const std::string& text);
    void Abort() { aborted_ = true; }

    // Shows one message on the GUI thread; tests replace it to answer without a window.
    using Presenter = std::function<DialogAnswer(QWidget* parent, DialogKind kind, const QString& text)>;
    void SetPresenter(Presenter p) { presenter_ = std::move(p); }
    // Sees the caption as well (empty for the program's name); replaces the presenter above when set.
    using CaptionedPresenter =
        std::function<DialogAnswer(QWidget* parent, DialogKind kind, const QString& caption, const QString& text)>;
    void SetCaptionedPresenter(CaptionedPresenter p) { captioned_ = std::move(p); }
    static DialogAnswer ShowMessageBox(QWidget* parent, DialogKind kind, const QString& text,
                                       const QString& caption = QString());

private:
    DialogAnswer Present(DialogKind kind, const QString& caption, const QString& text);

    QPointer<QWidget> parent_;
    Presenter presenter_;
    CaptionedPresenter captioned_;
    std::atomic<bool> aborted_{false};
};

// `dialogs` shows the text under `caption` when it is the windows' own; other front ends show the text.
DialogAnswer ShowCaptioned(UserDialogs& dialogs, DialogKind kind, const Text& caption, const std::string& text,
                           Lang lang);

// Drains `queue` on the GUI thread whenever something was posted, in posting order.
class PostPump : public QObject {
    Q_OBJECT
public:
    PostPump(PostQueue& queue, std::function<void(const Posted&)> handle, QObject* parent = nullptr);
    ~PostPump() override;
    void Drain();

private:
    PostQueue& queue_;
    std::function<void(const Posted&)> handle_;
    std::atomic<bool> scheduled_{false};
};

// Freedesktop theme icons also where the desktop names no theme (offscreen, minimal desktops).
void UseIconTheme();

// Texts of the core (UTF-8, "\r\n" line ends) as Qt shows them.
QString FromCore(const std::string& text);

}  // namespace qx::ui
