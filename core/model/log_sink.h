#pragma once
// Where a reader sends its log lines ("E ...", "W ...", "D ..."); empty means nowhere.
#include <functional>
#include <string>

namespace qx {

using LogSink = std::function<void(const std::string& line)>;

inline void Emit(const LogSink& sink, const std::string& line) {
    if (sink) sink(line);
}

}  // namespace qx
