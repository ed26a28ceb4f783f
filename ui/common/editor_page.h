#pragma once
// The base of every page of the data area (device, configuration, texts, LZ, areas, project, ESPA,
// zelvarQ): what the main window needs to show a page for a tree node, save it when the selection
// leaves and relabel it. A page never reaches into the main window or another page; it reads and
// stores through the ProjectDocument and speaks to the user through the dialogs seam and the posts.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/app_settings.h"
#include "model/language.h"
#include "model/project_document.h"
#include "model/records.h"
#include "model/system_catalogue.h"
#include "seams/posting.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

// What a page may use. Everything outlives the page.
struct PageContext {
    ProjectDocument& doc;
    UserDialogs& dialogs;
    PostQueue& posts;
    const AppSettings& settings;
    std::shared_ptr<const SystemCatalogue> catalogue;
    std::string dataFolder;                     // the program's data folder, ending in '/'
    std::function<Lang()> lang = [] { return Lang::De; };
};

class EditorPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorPage(PageContext& ctx, QWidget* parent = nullptr) : QWidget(parent), ctx_(ctx) {}

    // Shows the records of the device (-1 for the project's own pages), discarding unsaved edits.
    virtual void Load(int deviceIndex) = 0;
    // Stores the edits into the document (ProjectDocument::StoreIfChanged). False when a check refused
    // them: the page has told the user why and the tree keeps the page selected.
    virtual bool Store() = 0;
    // Every caption, hint and accessible name in the language.
    virtual void Relabel(Lang lang) = 0;
    // The caption line above the page; the device name unless the page says otherwise.
    virtual QString Caption(Lang lang) const;

    // The main window's edit-mode and preview switches; only the message-text page acts on them.
    // editing: cells are edited in place ("Bearbeiten") rather than only selected ("Markieren");
    // moveTexts: "Texte verschieben". feedPreview: post the display preview while the user moves or types.
    virtual void SetEditMode(bool editing, bool moveTexts) {
        (void)editing;
        (void)moveTexts;
    }
    virtual void SetPreviewFeed(bool feedPreview) { (void)feedPreview; }
    // Rows of the preview strip this page wants (2 or 3); 0 when the page shows no preview strip.
    virtual int PreviewRows() const { return 0; }

    int deviceIndex() const { return device_; }

signals:
    // The user changed a value that decides whether a page of `kind` belongs to the device (the
    // protocol choice, the display-area switch, the text mode): the tree adds or removes that page.
    void pageValueChanged(int kind, int value);
    // The page's help button: `context` names the topic.
    void helpRequested(int context);

protected:
    PageContext& ctx() { return ctx_; }
    const PageContext& ctx() const { return ctx_; }
    Lang lang() const { return ctx_.lang(); }
    // Remembered by Load implementations so Store and Caption know their device.
    void SetDeviceIndex(int index) { device_ = index; }

private:
    PageContext& ctx_;
    int device_ = -1;
};

// Builds the page of a tree node kind; nullptr for kinds without an editor (the information list shows).
using PageFactory = std::function<EditorPage*(PageContext&)>;

}  // namespace qx::ui
