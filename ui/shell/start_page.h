#pragma once
// The file menu as a full-window start page (`TFrame_Menu`): commands on the left, the page in front
// in the middle (recent projects, templates, print, help), description or program information on the
// right. It lays out the choices and keeps the pin buttons; the main window carries out the commands.
//
// Wiring in the main window:
//   StartPage page(services);                 // templates resolved in the services' data folder
//   connect(&page, &StartPage::fileOpen, ...) // one signal per command, below
//   page.SetRecent(recent); page.ShowRecentPage();   // each time the File button opens the page
//   on pinToggled(path, pinned): SetRecentPinned(recent, path, pinned) (core/model/file_menu.h);
//     the new order shows with the next SetRecent.
//   page.SetSaveEnabled(document changed); page.Relabel(lang) in InitTexte.
//   FileOpenAction()/FileSaveAction()/FileSaveAsAction()/FileExitAction() carry the keys Ctrl+O, Ctrl+S,
//     Ctrl+Shift+S and Ctrl+Q; added to the main window they work on every page. Same signals.
#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "model/app_services.h"
#include "model/file_menu.h"

#include <utility>
#include <vector>

class QCommandLinkButton;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qx::ui {

class StartPage : public QWidget {
    Q_OBJECT
public:
    explicit StartPage(const AppServices& services, QWidget* parent = nullptr);

    // Rebuilds the recent list: section, pinned entries, separator, the others.
    void SetRecent(const RecentProjects& list);
    // Recent page in front with its command-list item selected, as on opening the page.
    void ShowRecentPage();
    // Template page in front, a template chosen and the list focused (Ctrl+N).
    void ShowNewPage();
    // `ChangePage`: tags 1 to 4 bring their page to the front; others do nothing.
    void ChangePage(int tag);
    // The Save item is enabled exactly while the project has unsaved changes.
    void SetSaveEnabled(bool enabled);
    void Relabel(Lang lang);

    QAction* FileOpenAction() const { return fileOpen_; }
    QAction* FileSaveAction() const { return fileSave_; }
    QAction* FileSaveAsAction() const { return fileSaveAs_; }
    QAction* FileExitAction() const { return fileExit_; }
    // The template file of template `index` (empty past the last).
    QString TemplatePath(int index) const;

signals:
    void fileSave();
    void fileSaveAs();
    void fileOpen();
    void fileClose();
    void fileExit();
    void showOptions();
    void printProject();
    // The maker's address, to be opened with the desktop's browser.
    void showHelp(const QString& address);
    // Double-click on template `index`; its file in the data folder or the installation.
    void newFromTemplate(int index, const QString& templatePath);
    // Double-click on a recent entry.
    void openRecent(const QString& path);
    // The user pressed or released an entry's pin.
    void pinToggled(const QString& path, bool pinned);

private:
    QWidget* BuildCommands();
    QWidget* BuildMiddle();
    QWidget* BuildRight();
    QLabel* Caption(const Text& text, int pointSize);
    QWidget* BuildRecentPage();
    QWidget* BuildNewPage();
    void RunCommand(std::size_t index);
    void OnTemplateSelected();
    void AddRecentRow(const TRecentPrjRec& entry);
    void AddEmptyHint();
    void RelabelEmptyHint();
    void SetDescription(const QString& text);
    void RelabelActions();
    void RelabelLists();
    void RelabelAbout();
    void LabelPin(QToolButton* pin) const;
    // The action with the command's key, nullptr for commands without one.
    const QAction* ActionOf(FileMenuCommand command) const;

    Lang lang_ = Lang::De;
    RecentProjects recent_;
    QStringList templatePaths_;
    std::vector<QPushButton*> commands_;  // in the order of FileMenuItems()
    std::vector<std::pair<QLabel*, const Text*>> captions_;
    const Text* description_ = nullptr;  // the page text shown, or none while a template's lines are
    QStackedWidget* middle_ = nullptr;
    QStackedWidget* right_ = nullptr;
    QListWidget* recentList_ = nullptr;
    QPointer<QLabel> emptyHint_;            // the hint of an empty recent list, while it is shown
    QListWidgetItem* emptyItem_ = nullptr;  // its row; valid while emptyHint_ is
    QListWidget* templates_ = nullptr;
    QCommandLinkButton* printItem_ = nullptr;
    QCommandLinkButton* helpItem_ = nullptr;
    QCommandLinkButton* logoItem_ = nullptr;
    QPlainTextEdit* info_ = nullptr;
    QLabel* about_ = nullptr;
    QAction* fileOpen_ = nullptr;
    QAction* fileSave_ = nullptr;
    QAction* fileSaveAs_ = nullptr;
    QAction* fileExit_ = nullptr;
};

}  // namespace qx::ui
