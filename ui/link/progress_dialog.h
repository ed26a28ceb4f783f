#pragma once
// TForm_pgb: the small dialog every device operation runs in. It lends its label and bar to the running
// operation and its Cancel button sets UserCancel, which the operation reads between wait steps.
//
// Wiring (main window): create one for the whole run with the main window as parent, hand it to the
// OperationRunner as its Progress, and its ShowFor as the runner's show/hide callback:
//     OperationRunner runner(worker, pgb, executor, dialogs, [&pgb](bool v) { pgb.ShowFor(v); });
// Call SetLanguage whenever the program language changes.
#include <QDialog>

#include "model/language.h"
#include "seams/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qx::ui {

class ProgressDialog : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);

    // Safe from any thread: a call from another thread is handed to the GUI thread in order.
    void SetLabel(const std::string& text) override;
    void SetRange(int max) override;
    void SetPosition(int pos) override;

    // Shows the dialog modal over its parent without waiting for it, or hides it.
    void ShowFor(bool visible);
    void SetLanguage(Lang lang);

    QString labelText() const;
    int maximum() const;
    int value() const;

protected:
    // Escape and the window's close request mean Cancel; only the operation's end hides the dialog.
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ApplyTexts();
    void Cancel();
    template <class Fn>
    void OnGui(Fn fn);

    Lang lang_ = Lang::De;
    QLabel* label_;
    QLabel* wait_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};

}  // namespace qx::ui
