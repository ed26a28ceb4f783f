#pragma once
// Which editor page the data area shows for a tree node kind.
#include "common/editor_page.h"

namespace qx::ui {

// A new page of `kind`, or nullptr when the kind has no editor yet (the information list shows).
EditorPage* CreatePage(TreeDataType kind, PageContext& ctx);

// The page inside the scroll area the data area shows: on a small screen the page keeps the room its
// controls need and scrolls instead of squashing them.
QWidget* FramePage(EditorPage* page);
// The scroll area FramePage put the page into.
QWidget* FrameOf(EditorPage* page);

}  // namespace qx::ui
