#include "shell/main_window.h"

namespace qx::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {}

int RunQuelixPro(QApplication& app) {
    MainWindow w;
    w.show();
    return app.exec();
}

}  // namespace qx::ui
