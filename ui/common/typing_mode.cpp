/*
 * Holds the program-wide insert/overwrite flag atomically, so any thread may read or set it.
 */
#include "common/typing_mode.h"

#include <atomic>

namespace qx::ui {

namespace {
std::atomic<bool> overwrite{false};
}

bool OverwriteMode() { return overwrite.load(); }
void SetOverwriteMode(bool on) { overwrite.store(on); }

}  // namespace qx::ui
