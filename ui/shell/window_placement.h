#pragma once
// Where the main window opens: its saved place and size, inside the screen's free area.
#include <QRect>

#include "model/window_geometry.h"

class QWidget;

namespace qx::ui {

// The window's rectangle (its frame's top-left, its inner size): zero sizes take their defaults, a
// size beyond `available` shrinks to it and the window moves so that all of it lies inside.
QRect WindowRectIn(WindowGeometry g, const QRect& available);
// Places `w` there; `available` is the free area of the screen it opens on.
void PlaceWindow(QWidget& w, const WindowGeometry& g, const QRect& available);

}  // namespace qx::ui
