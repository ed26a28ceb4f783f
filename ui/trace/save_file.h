#pragma once
// Saving a window's text: the save dialog with the window's own overwrite question (No opens the
// dialog again), and the write that says when it failed.
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "model/language.h"

class QWidget;

namespace qx {
class UserDialogs;
}

namespace qx::ui {

struct SaveAsk {
    QString title;
    QString folder;    // where the dialog starts
    QString proposed;  // file name proposed in it (may be empty)
    QString filter;    // "Messages (*.csv)"
    QString suffix;    // added when the user typed none
    Text overwrite;    // "... %s ..." with the paths that exist, one a line
};

// The files a save to the chosen path writes, when they are not that path alone (a trace writes
// three beside it): the overwrite question names those that exist.
using SaveWrites = std::function<QStringList(const QString& chosen)>;

// The chosen path, or empty when the user cancelled.
QString AskSavePath(QWidget* parent, UserDialogs& dialogs, Lang lang, const SaveAsk& ask, const SaveWrites& writes = {});
// Writes `bytes` through a temporary file; a failure is shown (ERR9147) and gives false.
bool SaveBytes(UserDialogs& dialogs, Lang lang, const QString& path, const std::string& bytes);

}  // namespace qx::ui
