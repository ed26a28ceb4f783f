#pragma once
// The main window's "Texte importieren": source dialog, file dialog, wizard, then the previewed rows
// into the device's message texts. Both dialogs live as long as this object, so their choices are
// kept from one import to the next.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "model/language.h"
#include "model/project_document.h"
#include "seams/user_dialogs.h"

class QWidget;

namespace qx::ui {

class TForm_ImportQuelle;
class TForm_TextImport;

class TextImportFlow : public QObject {
    Q_OBJECT
public:
    TextImportFlow(UserDialogs& dialogs, QWidget* parent);

    // Runs the dialogs for device `deviceIndex` of `doc`; `pathImport` is the folder the file dialog
    // opens in and becomes the chosen file's folder. True when rows were added to the device (the
    // caller then reloads the texts page). Store the shown page before calling.
    bool Run(ProjectDocument& doc, int deviceIndex, std::string& pathImport, Lang lang);

    // Asks for the file to import: (parent, title, folder, filters, filter to select) -> path or empty.
    using FileChooser = std::function<QString(QWidget*, const QString&, const QString&, const QString&, const QString&)>;
    void SetFileChooser(FileChooser f) { chooseFile_ = std::move(f); }

    TForm_ImportQuelle& source() { return *source_; }
    TForm_TextImport& wizard() { return *wizard_; }

private:
    UserDialogs& dialogs_;
    QWidget* parent_;
    TForm_ImportQuelle* source_;
    TForm_TextImport* wizard_;
    FileChooser chooseFile_;
};

}  // namespace qx::ui
