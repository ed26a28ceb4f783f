/*
 * Maps tree node kinds to editor page constructors through one static table, and wraps pages for
 * display. CreatePage scans the table and builds the first page whose kind matches. FramePage puts
 * the page into a frameless, resizable scroll area, and FrameOf finds that scroll area again by
 * walking up the page's parents.
 */
#include "shell/page_registry.h"

#include "interfaces/espa_page.h"
#include "interfaces/zelvarq_page.h"

#include "editors/areas_page.h"
#include "editors/device_config_page.h"
#include "editors/device_page.h"
#include "editors/lz_page.h"
#include "editors/message_config_page.h"
#include "editors/project_page.h"

#include <QScrollArea>
#include <utility>
#include <vector>

#include "editors/message_texts_page.h"

// One include and one row per editor.

namespace qx::ui {

namespace {

// One instantiation per page class gives every row the same PageFactory signature.
template <class Page>
EditorPage* Make(PageContext& ctx) {
    return new Page(ctx);
}

const std::vector<std::pair<TreeDataType, PageFactory>>& Pages() {
    // The function-local static is built once, on the first call. If a kind were listed twice,
    // CreatePage would only ever use the first row.
    static const std::vector<std::pair<TreeDataType, PageFactory>> pages = {
        {tFatTexte, Make<MessageTextsPage>},
        {tEspaCfg, Make<EspaPage>},
        {tZelvarqCfg, Make<ZelvarqPage>},
        {tProject, Make<ProjectPage>},
        {tDevData, Make<DevicePage>},
        {tDevConfig, Make<DeviceConfigPage>},
        {tMsgConfig, Make<MessageConfigPage>},
        {tLzCode, Make<LzPage>},
        {tBereiche, Make<AreasPage>},
    };
    return pages;
}

}  // namespace

EditorPage* CreatePage(TreeDataType kind, PageContext& ctx) {
    for (const auto& [k, make] : Pages())
        if (k == kind) return make(ctx);
    // Kinds without a row get no page.
    return nullptr;
}

QWidget* FramePage(EditorPage* page) {
    auto* frame = new QScrollArea;
    frame->setObjectName(QStringLiteral("pageFrame"));
    frame->setFrameShape(QFrame::NoFrame);
    // The page fills the view and gets at least its minimum size: below that, scroll bars appear.
    frame->setWidgetResizable(true);
    frame->setWidget(page);
    return frame;
}

QWidget* FrameOf(EditorPage* page) {
    // The walk goes up more than one level because QScrollArea reparents its widget into its
    // viewport, so the page's direct parent is not the scroll area.
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QScrollArea*>(w); frame && frame->widget() == page) return frame;
    return nullptr;
}

}  // namespace qx::ui
