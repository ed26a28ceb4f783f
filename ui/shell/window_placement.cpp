#include "shell/window_placement.h"

#include <QWidget>
#include <algorithm>

namespace qx::ui {

QRect WindowRectIn(WindowGeometry g, const QRect& available) {
    ApplyWindowDefaults(g, available.width(), available.height());
    const int width = std::min(g.width, available.width()), height = std::min(g.height, available.height());
    const int left = std::clamp(g.left, available.left(), available.left() + available.width() - width);
    const int top = std::clamp(g.top, available.top(), available.top() + available.height() - height);
    return {left, top, width, height};
}

void PlaceWindow(QWidget& w, const WindowGeometry& g, const QRect& available) {
    const QRect r = WindowRectIn(g, available);
    // The saved place is the frame's, as x() and y() give it back on closing.
    w.resize(r.size());
    w.move(r.topLeft());
}

}  // namespace qx::ui
