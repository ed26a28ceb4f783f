/*
 * Routes each kind of monitor output to its own daily log and an information line to all four,
 * passing write failures to onError. The constructor gives all four logs the same folder, name
 * stem and date stamp. They differ only in extension, and the raw-byte log alone uses the binary
 * option.
 */
#include "monitor/espa_log_files.h"

namespace qx {

EspaLogFiles::EspaLogFiles(const std::string& programFolder, const Clock& clock, Lang lang)
    : LogFileBin(clock), LogFileHex(clock), LogFileEspa(clock), LogFileProt(clock), lang_(lang) {
    std::string folder = programFolder;
    // A slash is added only when missing, so "/opt/app" and "/opt/app/" both give
    // "/opt/app/LOGESPA", while an empty folder gives the relative "LOGESPA".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    folder += "LOGESPA";
    struct Setup {
        TLogFile& log;
        const char* ext;
        TLogOptions options;
    };
    for (const Setup& s : {Setup{LogFileBin, "bin", TLogOption::opBin}, Setup{LogFileHex, "hex", TLogOption::opms},
                           Setup{LogFileEspa, "esp", TLogOption::opms}, Setup{LogFileProt, "log", TLogOption::opms}}) {
        s.log.SetPath(folder);
        s.log.SetFileName("ESPA");
        s.log.SetFileExt(s.ext);
        s.log.SetDate(TDate::yymmdd);
        s.log.SetOptions(s.options);
    }
}

void EspaLogFiles::Write(TLogFile& log, std::string_view text) {
    const LogResult r = log.WriteLog(text);
    // A lock timeout is passed over like a success; every other result goes to onError, and only
    // when one is set.
    if (r != LogResult::Written && r != LogResult::LockTimeout && onError) onError(log.ErrorText(r, lang_));
}

void EspaLogFiles::RawBytes(std::string_view bytes) { Write(LogFileBin, bytes); }
void EspaLogFiles::HexLine(const std::string& line) { Write(LogFileHex, line); }
void EspaLogFiles::DataLine(const std::string& line) { Write(LogFileEspa, line); }
void EspaLogFiles::TelegramLine(const std::string& line) { Write(LogFileProt, line); }

void EspaLogFiles::InfoLine(const std::string& line) {
    for (TLogFile* log : {&LogFileBin, &LogFileHex, &LogFileEspa, &LogFileProt}) Write(*log, line);
}

}  // namespace qx
