#include "trace/save_file.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "model/atomic_file.h"
#include "seams/user_dialogs.h"

namespace qx::ui {

namespace {
constexpr Text kErrWrite{"ERR9147 Die Datei %s kann nicht geschrieben werden (%s). Ordner und Rechte prüfen.",
                         "ERR9147 Cannot write the file %s (%s). Check the folder and its permissions."};
}  // namespace

QString AskSavePath(QWidget* parent, UserDialogs& dialogs, Lang lang, const SaveAsk& ask) {
    QString start = QDir(ask.folder).filePath(ask.proposed);
    for (;;) {
        QString path = QFileDialog::getSaveFileName(parent, ask.title, start, ask.filter, nullptr,
                                                    QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty()) return {};
        if (QFileInfo(path).suffix().isEmpty()) path += QLatin1Char('.') + ask.suffix;
        if (!QFileInfo::exists(path) ||
            dialogs.Show(DialogKind::YesNo, Fmt(ask.overwrite, lang, path.toStdString())) == DialogAnswer::Yes)
            return path;
        start = path;
    }
}

bool SaveBytes(UserDialogs& dialogs, Lang lang, const QString& path, const std::string& bytes) {
    std::string error;
    if (WriteFileAtomically(path.toStdString(), bytes, &error)) return true;
    dialogs.Error(Fmt(kErrWrite, lang, path.toStdString(), error));
    return false;
}

}  // namespace qx::ui
