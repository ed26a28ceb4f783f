/*
 * Runs one text import for a device. The source dialog picks the kind of file, a file chooser
 * picks the file, and the wizard previews rows, which are then added to a copy of the device's
 * message texts and stored. The source dialog and the wizard are created once, owned by the parent
 * widget, and reused, so each run starts from the previous choices.
 */
#include "editors/text_import_flow.h"

#include <algorithm>
#include <memory>

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "editors/text_import_source.h"
#include "editors/text_import_texts.h"
#include "editors/text_import_widgets.h"
#include "editors/text_import_wizard.h"
#include "model/text_import.h"

namespace qx::ui {

using namespace import_text;

namespace {

QString Filter(std::size_t i, Lang lang) {
    const QString patterns = QString::fromUtf8(ImportSources()[i].patterns);
    // Builds "name (patterns)"; i indexes kFilterNames and ImportSources alike, so both must list
    // sources in the same order.
    return QStringLiteral("%1 (%2)").arg(Q(kFilterNames[i], lang), patterns);
}

QString ChooseWithFileDialog(QWidget* parent, const QString& title, const QString& folder, const QString& filters,
                             const QString& selected) {
    // The local copy only preselects that filter; the filter the user ends up picking is
    // discarded.
    QString chosen = selected;
    return QFileDialog::getOpenFileName(parent, title, folder, filters, &chosen);
}

}  // namespace

TextImportFlow::TextImportFlow(UserDialogs& dialogs, QWidget* parent)
    : QObject(parent),
      dialogs_(dialogs),
      parent_(parent),
      source_(new TForm_ImportQuelle(parent)),
      wizard_(new TForm_TextImport(dialogs, parent)),
      chooseFile_(ChooseWithFileDialog) {}

bool TextImportFlow::Run(ProjectDocument& doc, int deviceIndex, std::string& pathImport, Lang lang) {
    if (deviceIndex < 0 || deviceIndex >= doc.deviceCount()) return false;
    source_->Relabel(lang);
    wizard_->Relabel(lang);
    if (source_->exec() != QDialog::Accepted) return false;
    // SourceIdx is clamped into the source range; e.g. -1 becomes 0.
    const auto index = static_cast<std::size_t>(std::clamp(source_->SourceIdx, 0, kImportSourceCount - 1));
    QStringList filters;
    for (std::size_t i = 0; i < ImportSources().size(); ++i) filters << Filter(i, lang);
    const QString file = chooseFile_(parent_, Q(kFileTitle, lang), QString::fromStdString(pathImport),
                                     filters.join(QStringLiteral(";;")), filters.value(static_cast<int>(index)));
    if (file.isEmpty()) return false;
    // The folder is remembered as soon as a file is picked, even if the wizard is then cancelled.
    pathImport = QFileInfo(file).absolutePath().toStdString();
    wizard_->FName = file;
    wizard_->SetSource(ImportSources().at(index).kind);
    const std::size_t capacity = ImportCapacity(doc.device(deviceIndex));
    wizard_->SetMaxRows(capacity);
    if (wizard_->exec() != QDialog::Accepted) return false;
    auto device = std::make_unique<TDeviceData>(doc.device(deviceIndex));
    // When no rows are added, the document is left untouched and the run reports false.
    if (addImportMsg(device->FatTexte, wizard_->PreviewRows(), dialogs_, lang, capacity).imported == 0) return false;
    doc.StoreIfChanged(deviceIndex, *device);
    return true;
}

}  // namespace qx::ui
