#pragma once
// The monitor's about box: product name, version and build date, an OK button.
#include <QDialog>

#include "model/language.h"

namespace qx::ui {

class MonitorAboutBox : public QDialog {
    Q_OBJECT
public:
    MonitorAboutBox(Lang lang, QWidget* parent = nullptr);
};

}  // namespace qx::ui
