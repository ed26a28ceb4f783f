// Window tests need a QApplication; they run on the offscreen platform unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

#include "common/qt_seams.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qx::ui::UseIconTheme();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
