#pragma once
// Progress of the running device operation and the user's Cancel.
#include <atomic>
#include <mutex>
#include <string>

namespace qx {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void SetLabel(const std::string& text) = 0;
    virtual void SetRange(int max) = 0;
    virtual void SetPosition(int pos) = 0;

    // Set by the user's Cancel, read by the operation between wait steps.
    std::atomic<bool> UserCancel{false};
};

// Keeps the last values; used by tests and by front ends that poll.
class RecordingProgress : public Progress {
public:
    void SetLabel(const std::string& text) override;
    void SetRange(int max) override;
    void SetPosition(int pos) override;

    std::string label() const;
    int max() const { return max_; }
    int position() const { return pos_; }
    int labelChanges() const { return labelChanges_; }

private:
    mutable std::mutex mu_;
    std::string label_;
    std::atomic<int> max_{0};
    std::atomic<int> pos_{0};
    std::atomic<int> labelChanges_{0};
};

}  // namespace qx
