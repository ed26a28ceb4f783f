/*
 * Keeps the latest progress values, the label under a mutex and the numbers as atomics, so another
 * thread can poll them.
 */
#include "seams/progress.h"

namespace qx {

void RecordingProgress::SetLabel(const std::string& text) {
    std::lock_guard lock(mu_);
    label_ = text;
    ++labelChanges_;
}
void RecordingProgress::SetRange(int max) { max_ = max; }
void RecordingProgress::SetPosition(int pos) { pos_ = pos; }
std::string RecordingProgress::label() const {
    std::lock_guard lock(mu_);
    return label_;
}

}  // namespace qx
