#pragma once
// A caption with its key in the desktop's spelling ("Speichern (Strg+S)"), for tooltips and the log.
#include <QKeySequence>
#include <QString>

namespace qx::ui {

inline QString WithShortcut(const QString& caption, const QKeySequence& keys) {
    if (keys.isEmpty()) return caption;
    return caption + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

}  // namespace qx::ui
