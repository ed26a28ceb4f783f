#pragma once
// The about box behind the ribbon's help button: program, version and build date, rights notice and
// the maker's address.
//
// Wiring in the main window:
//   AboutBox::Show(this, lang, QString::fromStdString(ProgramVersionInfo().LblDateiVersion),
//                  QString::fromStdString(ProgramVersionInfo().LblVersionDate));
#include <QDialog>

#include "model/language.h"

class QLabel;

namespace qx::ui {

class AboutBox : public QDialog {
    Q_OBJECT
public:
    AboutBox(Lang lang, const QString& versionText, const QString& buildDate, QWidget* parent = nullptr);
    // Modal; returns when the user closes it.
    static void Show(QWidget* parent, Lang lang, const QString& versionText, const QString& buildDate);
};

}  // namespace qx::ui
