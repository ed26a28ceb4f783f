/*
 * Asks for a save path until the user cancels or picks one whose existing files they agree to
 * overwrite, and writes bytes through a temporary file, showing a dialog when the write fails.
 */
#include "trace/save_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "model/atomic_file.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

QString AskSavePath(QWidget* parent, UserDialogs& dialogs, Lang lang, const SaveAsk& ask, const SaveWrites& writes) {
    QString start = QDir(ask.folder).filePath(ask.proposed);
    for (;;) {
        QString path = QFileDialog::getSaveFileName(parent, ask.title, start, ask.filter, nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty()) return {};
        // A name typed without an extension gets the ask's suffix, so "trace" becomes "trace.TRC"
        // when the suffix is "TRC".
        if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + ask.suffix;
        QStringList existing = writes ? writes(path) : QStringList{path};
        // Only files that exist now are named in the question; when none exist, the path is
        // returned without asking.
        existing.removeIf([](const QString& f) { return !QFileInfo::exists(f); });
        if (existing.isEmpty() ||
            dialogs.Show(DialogKind::YesNo, Fmt(ask.overwrite, lang, existing.join(QLatin1Char('\n')).toStdString())) ==
                DialogAnswer::Yes)
            return path;
        start = path;
    }
}

bool SaveBytes(UserDialogs& dialogs, Lang lang, const QString& path, const std::string& bytes) {
    std::string error;
    if (WriteFileAtomically(path.toStdString(), bytes, &error)) return true;
    dialogs.Error(CannotWriteFileText(path.toStdString(), error, lang));
    return false;
}

}  // namespace qx::ui
