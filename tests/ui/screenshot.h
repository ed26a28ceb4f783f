#pragma once
// With QX_SCREENSHOT_DIR set, a window test leaves a picture of what it showed there (scripts collect
// them for the documentation); without it nothing is written.
#include <QDir>
#include <QWidget>

namespace qx::ui {

inline void SaveScreenshot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace qx::ui
