#include "shell/page_registry.h"

#include "interfaces/espa_page.h"
#include "interfaces/zelvarq_page.h"

#include <utility>
#include <vector>

#include "editors/message_texts_page.h"

// One include and one row per editor.

namespace qx::ui {

namespace {

template <class Page>
EditorPage* Make(PageContext& ctx) {
    return new Page(ctx);
}

const std::vector<std::pair<TreeDataType, PageFactory>>& Pages() {
    static const std::vector<std::pair<TreeDataType, PageFactory>> pages = {
        {tFatTexte, Make<MessageTextsPage>},
        {tEspaCfg, Make<EspaPage>},
        {tZelvarqCfg, Make<ZelvarqPage>},
    };
    return pages;
}

}  // namespace

EditorPage* CreatePage(TreeDataType kind, PageContext& ctx) {
    for (const auto& [k, make] : Pages())
        if (k == kind) return make(ctx);
    return nullptr;
}

}  // namespace qx::ui
