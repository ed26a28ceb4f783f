#pragma once
// The configuration program's main window.
#include <QApplication>
#include <QMainWindow>

namespace qx::ui {

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

// Start-up, the window and shut-down; the program's exit code.
int RunQuelixPro(QApplication& app);

}  // namespace qx::ui
