#pragma once
// The monitor's four daily log files in "LOGESPA": raw bytes, hex lines, data lines and
// telegram lines.
#include <functional>
#include <string>

#include "model/language.h"
#include "model/log_file.h"
#include "monitor/espa_line.h"

namespace qx {

class EspaLogFiles : public EspaLogSink {
public:
    // programFolder: the folder the "LOGESPA" folder lies in.
    EspaLogFiles(const std::string& programFolder, const Clock& clock, Lang lang);

    // A failed write, in the current language ("Cannot open ...").
    std::function<void(const std::string& message)> onError;

    void RawBytes(std::string_view bytes) override;
    void HexLine(const std::string& line) override;
    void DataLine(const std::string& line) override;
    void TelegramLine(const std::string& line) override;
    void InfoLine(const std::string& line) override;

    TLogFile LogFileBin, LogFileHex, LogFileEspa, LogFileProt;

private:
    void Write(TLogFile& log, std::string_view text);
    Lang lang_;
};

}  // namespace qx
