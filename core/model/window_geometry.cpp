/*
 * Fills zero sizes of a remembered window geometry with fixed defaults and moves a left or top
 * edge lying past the desktop size less 100 back to 0.
 */
#include "model/window_geometry.h"

namespace qx {

void ApplyWindowDefaults(WindowGeometry& g, int desktopWidth, int desktopHeight) {
    constexpr int kDefaultTreeWidth = 240, kDefaultPanelHeight = 240, kDefaultWidth = 800, kDefaultHeight = 600;
    constexpr int kVisibleMargin = 100;
    if (g.treeWidth == 0) g.treeWidth = kDefaultTreeWidth;
    if (g.panelHeight == 0) g.panelHeight = kDefaultPanelHeight;
    if (g.width == 0) g.width = kDefaultWidth;
    if (g.height == 0) g.height = kDefaultHeight;
    // Example: on a desktop 1920 wide, left 1850 becomes 0 and 1820 stays.
    if (g.left > desktopWidth - kVisibleMargin) g.left = 0;
    if (g.top > desktopHeight - kVisibleMargin) g.top = 0;
}

}  // namespace qx
