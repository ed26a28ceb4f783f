// tarnwick: the ESPA line monitor.
#include <QApplication>

#include "common/qt_seams.h"
#include "monitor/monitor_window.h"

// Sets the application name and icon theme before the monitor runs; the exit code is
// RunTarnwick's.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    qx::ui::UseIconTheme();
    return qx::ui::RunTarnwick(app);
}
