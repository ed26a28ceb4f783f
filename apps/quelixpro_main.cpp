// quelixpro: the configuration program.
#include <QApplication>

#include "shell/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuelixPro"));
    return qx::ui::RunQuelixPro(app);
}
