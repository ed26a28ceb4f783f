// quelixpro: the configuration program.
#include <QApplication>

#include "common/qt_seams.h"
#include "shell/main_window.h"

// Sets the application name and icon theme before the window runs; the exit code is
// RunQuelixPro's.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuelixPro"));
    qx::ui::UseIconTheme();
    return qx::ui::RunQuelixPro(app);
}
