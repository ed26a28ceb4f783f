#pragma once
// THTTP: the program's client of the maker's web service over libcurl. It posts the device-information
// request, downloads files the service offers and keeps the web log (LOG/HTTP_yymmdd.LOG).
// One request runs at a time, on the caller's thread (never the GUI's); Cancel() from any thread ends it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "model/app_settings.h"
#include "model/language.h"
#include "model/log_file.h"
#include "model/system_catalogue.h"
#include "seams/clock.h"
#include "seams/posting.h"
#include "seams/user_dialogs.h"

namespace qx {

enum tTargetFile { tUseDevInfo, tUseDatahandle, tUsezelvarQApi, tUseDbUpdate };
enum TConState : std::uint8_t { conUnknown, conConnected, conSession, conNoServer, conNoport, conPageErr };
enum TPageState : std::uint8_t { pgUnknown, pgOk, pgPhpErr };

struct TmyConnection {
    TConState conState = conUnknown;
    TPageState pageState = pgUnknown;
    bool conHandleErr = true;  // false: failures are only recorded here, not shown
    std::string conMsg;        // at most 255 bytes
    std::string pageMsg;
};

// Far above any manual or firmware file: a larger answer is not what the service offers.
inline constexpr std::int64_t kMaxDownloadBytes = std::int64_t{256} << 20;

struct WebClientConfig {
    WebServiceSettings service;  // InfoDomain: host[:port][/path] as in use (see EffectiveWebService)
    WebClientSettings settings;
    std::string logFolder;       // the web log goes here
    Lang lang = Lang::De;
    std::int64_t maxDownloadBytes = kMaxDownloadBytes;  // a download that grows beyond is refused
};

// The catalogue's places with the host of the settings in front when one is set. A host under the
// reserved ".invalid" domain (the installed placeholder) counts as none.
WebServiceSettings EffectiveWebService(const WebServiceSettings& catalogue, const WebClientSettings& settings);
bool HasUsableHost(const WebServiceSettings& service);

struct DownloadResult {
    bool ok = false;
    bool cancelled = false;
    std::string message;  // ERR1122 / ERR1123 / INF1121 for the caller to show
};

class THTTP {
public:
    // Writes the first line of the web log.
    THTTP(WebClientConfig config, PostQueue& posts, UserDialogs& dialogs,
          const Clock& clock = SystemClock::Instance());
    ~THTTP();
    THTTP(const THTTP&) = delete;
    THTTP& operator=(const THTTP&) = delete;

    // Posts `json` to the script `myTarget` names; `response` gets the answer's lines. `request` only
    // fills the message of a 404. True when the exchange succeeded and no line reported an error.
    bool HttpPostJson(const std::string& request, const std::string& json, std::vector<std::string>& response,
                      tTargetFile myTarget = tUseDevInfo);
    // `fn` is the file's path on the service. Only a successful answer is written, through a
    // temporary file beside `targetFn` renamed into place; nothing is left behind otherwise. The access
    // token goes only to the configured host, not to another host a redirect leads to.
    DownloadResult DownloadFile(const std::string& fn, const std::string& targetFn);

    // Ends the running request soon (from any thread); the next request runs normally.
    void Cancel() { cancel_ = true; }
    // Bytes received and expected (0 when unknown) while a download runs, on the request's thread.
    void SetDownloadProgress(std::function<void(std::int64_t now, std::int64_t total)> progress);
    void SetLanguage(Lang lang);

    TmyConnection myConnection() const;
    void SetHandleErrors(bool handle);
    std::string LogFilePath() const { return log_.CurrentFilePath(); }

    // One answer of the service and where the body goes; internal to the request.
    struct Exchange;
    struct Sink;

private:
    Exchange Perform(const std::string& url, bool post, const std::string& body, Sink& sink);
    Exchange Run(std::string url, bool post, const std::string& body, Sink& sink);
    std::string Reason(int curlCode, const std::string& url, const Sink& sink) const;
    bool HttpGetStream(const std::string& request, const std::string& json, std::string& dataRead, bool usePost,
                       tTargetFile myTarget);
    void Log(const std::string& line, TimeStampTyp stamp = TimeStampTyp::LogDate);
    void ReportFailure(const Exchange& ex);
    bool HostMissing();

    struct Curl;
    std::unique_ptr<Curl> curl_;
    WebClientConfig config_;
    PostQueue& posts_;
    UserDialogs& dialogs_;
    TLogFile log_;
    mutable std::mutex mu_;  // one request at a time; guards the connection record
    TmyConnection connection_;
    std::atomic<bool> cancel_{false};
    std::function<void(std::int64_t, std::int64_t)> progress_;
};

// The name a file of the service is saved under: its base name, never a path; control characters
// replaced; "download" when nothing usable is left.
std::string ServiceFileBaseName(std::string_view name);
// True when the name contains ".pdf" in any letter case.
bool IsPdfName(std::string_view name);

}  // namespace qx
