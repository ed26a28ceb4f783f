#pragma once
// Reports from workers to the front end. Senders never wait; the receiver drains in order.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qx {

enum class PostKind { LogLine, TreeCommand, MainCommand, PreviewText, PreviewCursor };

struct Posted {
    PostKind kind;
    std::string text;  // at most 255 bytes, as the receivers expect
    bool operator==(const Posted&) const = default;
};

inline constexpr std::size_t kPostedTextMax = 255;

class PostQueue {
public:
    void Post(PostKind kind, std::string text);
    std::optional<Posted> TryTake();
    // Waits up to timeoutMs for one entry.
    std::optional<Posted> Take(int timeoutMs);
    std::vector<Posted> TakeAll();
    // Called on the posting thread after each post, so an event loop can schedule a drain.
    void SetNotify(std::function<void()> notify);

    void PostLogLine(std::string line) { Post(PostKind::LogLine, std::move(line)); }
    // "TCMD 1001 <address>" or "TCMD 1002 0"
    void PostTreeCommand(std::string cmd) { Post(PostKind::TreeCommand, std::move(cmd)); }
    // "CMD nnnn [value]"
    void PostMainCommand(std::string cmd) { Post(PostKind::MainCommand, std::move(cmd)); }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Posted> q_;
    std::function<void()> notify_;
};

}  // namespace qx
