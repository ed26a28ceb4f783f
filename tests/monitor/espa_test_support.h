#pragma once
// What the ESPA line tests share: a log sink that keeps every line.
#include <string>
#include <string_view>
#include <vector>

#include "monitor/espa_log_files.h"

namespace qx::test {

struct RecordingLogs : EspaLogSink {
    std::string raw;
    std::vector<std::string> hex, data, telegram, info;
    void RawBytes(std::string_view b) override { raw += b; }
    void HexLine(const std::string& l) override { hex.push_back(l); }
    void DataLine(const std::string& l) override { data.push_back(l); }
    void TelegramLine(const std::string& l) override { telegram.push_back(l); }
    void InfoLine(const std::string& l) override { info.push_back(l); }
};

}  // namespace qx::test
