#pragma once
// The main window's remembered geometry.
namespace qx {

struct WindowGeometry {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int panelHeight = 0;  // bottom area with log pane and status bar
    int treeWidth = 0;    // project tree
    bool operator==(const WindowGeometry&) const = default;
};

// Zero sizes get their defaults; an edge beyond the desktop (less 100) goes back to 0.
void ApplyWindowDefaults(WindowGeometry& g, int desktopWidth, int desktopHeight);

}  // namespace qx
