#pragma once
// With QX_SCREENSHOT_DIR set, a window test leaves a picture of what it showed there (scripts collect
// them for the documentation); without it nothing is written.
#include <QDir>
#include <QPainter>
#include <QWidget>

namespace qx::ui {

inline void SaveScreenshot(QWidget& w, const QString& name) {
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The window with a dialog over it where the screen shows it (the offscreen platform draws no desktop).
inline void SaveScreenshotWithDialog(QWidget& w, QWidget& dialog, const QString& name) {
    const QString dir = qEnvironmentVariable("QX_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QPixmap shot = w.grab();
    QPainter painter(&shot);
    painter.drawPixmap(dialog.pos() - w.pos(), dialog.grab());
    painter.end();
    shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

}  // namespace qx::ui
