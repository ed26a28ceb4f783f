#pragma once
// Reports from workers to the front end. Senders never wait; the receiver drains in order.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qx {

enum class PostKind { LogLine, Event, PreviewText, PreviewCursor };

// What the link and the pages tell the window besides log lines; `value` as noted, else 0.
enum class WindowEventKind : std::uint8_t {
    CheckConnection,     // the port timer ticked: the window answers with a connection check
    PortState,           // value: the new TPortState
    DeviceConnected,     // value: the bus address of the device on the cable
    ConnectionLost,
    TextCounts,          // value: 1 the texts were edited, 0 the list is now empty; the status bar recounts
    TypingMode,          // value: 1 overwrite, 0 insert
    TextFormat,          // value: the shown text page's format
    RemoveDeferredNode,  // the tree removes the node it could not remove while it was selected
    ExternalProtocol,    // value: the device's external protocol (the pages it calls for)
    DisplayAreaSwitch,   // value: 1 display areas on
    TextMode,            // value: the device's text mode
    SaveDisplayAreas,    // the shown display-area page asks to be stored
};

struct WindowEvent {
    WindowEventKind kind;
    int value = 0;
    bool operator==(const WindowEvent&) const = default;
};

struct Posted {
    PostKind kind;
    std::string text;     // at most 255 bytes, as the receivers expect; empty for an Event
    WindowEvent event{};  // for an Event
    bool operator==(const Posted&) const = default;
};

inline constexpr std::size_t kPostedTextMax = 255;

class PostQueue {
public:
    void Post(PostKind kind, std::string text);
    void PostEvent(WindowEvent event);
    std::optional<Posted> TryTake();
    // Waits up to timeoutMs for one entry.
    std::optional<Posted> Take(int timeoutMs);
    std::vector<Posted> TakeAll();
    // Called on the posting thread after each post, so an event loop can schedule a drain.
    void SetNotify(std::function<void()> notify);

    void PostLogLine(std::string line) { Post(PostKind::LogLine, std::move(line)); }
    void PostEvent(WindowEventKind kind, int value = 0) { PostEvent(WindowEvent{kind, value}); }

private:
    void Push(Posted p);

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Posted> q_;
    std::function<void()> notify_;
};

}  // namespace qx
