#pragma once
// Which editor page the data area shows for a tree node kind.
#include "common/editor_page.h"

namespace qx::ui {

// A new page of `kind`, or nullptr when the kind has no editor yet (the information list shows).
EditorPage* CreatePage(TreeDataType kind, PageContext& ctx);

}  // namespace qx::ui
