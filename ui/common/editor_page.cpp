/*
 * Gives a page's default caption line: the stored device name, or nothing when no device is
 * loaded.
 */
#include "common/editor_page.h"

#include "common/qt_seams.h"

namespace qx::ui {

QString EditorPage::Caption(Lang) const {
    if (device_ < 0 || device_ >= ctx_.doc.deviceCount()) return {};
    return FromCore(ctx_.doc.device(device_).cfg.deviceInfo.DeviceName.str());
}

}  // namespace qx::ui
