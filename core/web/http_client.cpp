/*
 * Talks to the web service through one libcurl easy handle that lives as long as the THTTP object,
 * so its cookies last the whole session. HttpPostJson and DownloadFile each hold mu_ for the whole
 * request and clear cancel_ first. They go through Run, which calls Perform once per redirect hop.
 * Perform sets up the handle for that hop; OnBody, OnHeader and OnProgress then fill a Sink (where
 * the body goes, its limits, the idle timer) and an Exchange (status, headers, redirect target). A
 * failure becomes a user text in Reason and is shown by ReportFailure or returned in a
 * DownloadResult. Every log line goes through Log, which masks cookies, authorization, query
 * values and the configured secrets.
 */
#include "web/http_client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/message_code.h"
#include "model/program_messages.h"
#include "web/answer_lines.h"
#include "web/web_log_text.h"
#include "web/web_messages.h"

namespace fs = std::filesystem;

namespace qx {

namespace {

// Run follows at most this many redirects; if the answer after the tenth is again a redirect, the
// request fails with kWhyTooManyRedirects.
constexpr int kMaxRedirects = 10;
// 16u << 20 is 16 MiB. It caps the in-memory answer in OnBody, and Reason's "answer larger than 16
// MiB" text matches it.
constexpr std::size_t kMaxAnswerBytes = 16u << 20;  // the device answer is one line of JSON
// Header lines past this count are still accepted from libcurl but are not kept.
constexpr std::size_t kMaxHeaderLines = 200;
// Log leaves secrets shorter than this unmasked; masking a one-character secret would star every
// occurrence of that character.
constexpr std::size_t kMinMaskedSecret = 4;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char p, char c) { return p == std::tolower(static_cast<unsigned char>(c)); });
}

// Strips spaces, tabs, CR and LF at both ends; an all-blank string gives an empty one.
std::string Trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Cuts at the first "/" and then drops a trailing ":port". For example, "svc.example:8443/api"
// becomes "svc.example". Text containing "]" (a bracketed address whose colons are part of it) is
// left whole.
std::string HostOf(const std::string& domain) {
    std::string host = domain.substr(0, domain.find('/'));
    if (const auto colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos)
        host.resize(colon);
    return host;
}

// Bytes a URL cannot carry as they are; the service's "/" and "?" stay what they are.
std::string EncodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        // The c <= 0x20 test runs first, so NUL is encoded before strchr sees it; strchr would
        // otherwise match the terminator. Every byte of a non-ASCII character is encoded: "é"
        // becomes "%C3%A9" and a space becomes "%20". "%" passes unchanged, so an already encoded
        // path is not encoded twice.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}#", ch) != nullptr) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

// Host (lower case) and port of an https URL as libcurl reads it; empty when it reads none.
std::string AuthorityOf(const std::string& url) {
    CURLU* u = curl_url();
    std::string out;
    char *host = nullptr, *port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        out = std::string(host) + ":" + port;
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    }
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return out;
}

// "256 MiB", or the bytes when that is not a whole number of MiB.
std::string SizeText(std::int64_t bytes) {
    // For example, 268435456 gives "256 MiB" and 1000 gives "1000 bytes".
    constexpr std::int64_t kMiB = std::int64_t{1} << 20;
    return bytes % kMiB == 0 ? std::to_string(bytes / kMiB) + " MiB" : std::to_string(bytes) + " bytes";
}

// The SSL-context callback set in Perform, with userp pointing to config_.settings.caFile. It adds
// that file's certificates to the handle's store. If they fail to load, the handshake fails with
// CURLE_SSL_CACERT_BADFILE, which Reason reports as kWhyCaFile.
CURLcode AddExtraCa(CURL*, void* sslctx, void* userp) {
    const auto* file = static_cast<const std::string*>(userp);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslctx));
    return X509_STORE_load_file(store, file->c_str()) == 1 ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

}  // namespace

// The outcome of one request hop. An HTTP error status alone does not make failed() true; callers
// check status themselves. status stays -1 when no response code arrived.
struct THTTP::Exchange {
    CURLcode code = CURLE_OK;
    bool cancelled = false;
    long status = -1;
    std::string statusLine;
    std::vector<std::string> headers;
    std::string location;  // where a redirect points
    std::string reason;    // why it failed, for the user; empty when it did not
    bool failed() const { return cancelled || !reason.empty(); }
};

// One Sink is shared by OnBody and OnProgress through the WRITEDATA and XFERINFODATA pointers.
// Exactly one of memory (JSON answers) or file (downloads) is set. The flags record why a callback
// stopped the transfer, so Reason can name it.
struct THTTP::Sink {
    std::string* memory = nullptr;
    std::FILE* file = nullptr;
    bool writeFailed = false;
    int writeErrno = 0;
    bool tooLarge = false;
    // DownloadFile replaces this default with config_.maxDownloadBytes.
    std::int64_t fileLimit = kMaxDownloadBytes;
    std::int64_t fileBytes = 0;
    bool fileTooLarge = false;
    CURL* handle = nullptr;
    std::atomic<bool>* cancel = nullptr;
    const std::function<void(std::int64_t, std::int64_t)>* progress = nullptr;
    // A request ends when no byte moved for so long, however long it has run before.
    std::chrono::seconds idleLimit{kDefaultWebTimeoutSeconds};
    std::chrono::steady_clock::time_point lastMove;
    // -1 makes the first progress call count as movement.
    curl_off_t lastDown = -1, lastUp = -1;
    bool timedOut = false;

    // Each hop of a redirect starts the answer afresh.
    void Restart() {
        lastMove = std::chrono::steady_clock::now();
        lastDown = lastUp = -1;
        fileBytes = 0;
        if (memory) memory->clear();
        if (file) {
            // Flushing before the truncate keeps bytes still buffered from the previous hop from
            // being written after it. The rewind starts the next write at offset 0. A failed
            // truncate is reported as a write failure.
            std::fflush(file);
            if (::ftruncate(::fileno(file), 0) != 0) writeFailed = true, writeErrno = errno;
            std::rewind(file);
        }
    }
};

namespace {

// The response code of the answer now being received. Only 2xx counts, so the bodies of redirects
// and error pages can be told apart while they arrive.
bool Successful(CURL* handle) {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status < 300;
}

// Returning less than len makes libcurl abort the transfer. The flag that was set tells Reason
// which limit was hit.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<THTTP::Sink*>(user);
    const size_t len = size * count;
    if (sink->memory) {
        // The limit applies to the whole answer, not to one call: with 16 MiB minus 10 bytes
        // already held, a chunk of 16 bytes is refused.
        if (sink->memory->size() + len > kMaxAnswerBytes) return sink->tooLarge = true, 0;
        sink->memory->append(data, len);
    }
    if (sink->file) {
        // Redirect and error bodies are consumed but discarded, so the file only ever holds a 2xx
        // answer.
        if (!Successful(sink->handle)) return len;  // never written: what an error page says
        if (sink->fileBytes + static_cast<std::int64_t>(len) > sink->fileLimit) return sink->fileTooLarge = true, 0;
        sink->fileBytes += static_cast<std::int64_t>(len);
        if (std::fwrite(data, 1, len, sink->file) != len) return sink->writeFailed = true, sink->writeErrno = errno, 0;
    }
    return len;
}

// libcurl passes each header line, including the status line of every answer. A status line resets
// the list so that only the last answer's headers remain. The empty line ending the headers is not
// kept. The full size is always returned, so the header cap never aborts a transfer.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* ex = static_cast<THTTP::Exchange*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        ex->statusLine = line;
        ex->headers.clear();
    } else if (!line.empty() && ex->headers.size() < kMaxHeaderLines) {
        ex->headers.push_back(std::move(line));
    }
    return size * count;
}

// A nonzero return aborts with CURLE_ABORTED_BY_CALLBACK, and Perform tells timeout and cancel
// apart by their flags. Cancellation is checked first, so it wins.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    auto* sink = static_cast<THTTP::Sink*>(user);
    if (sink->cancel->load()) return 1;
    // A file announced larger than the limit is not fetched at all.
    if (sink->file && dltotal > sink->fileLimit && Successful(sink->handle)) return sink->fileTooLarge = true, 1;
    const auto now = std::chrono::steady_clock::now();
    // Any change in either counter restarts the idle timer. Only an unbroken stall longer than
    // idleLimit aborts, however long the transfer has run.
    if (dlnow != sink->lastDown || ulnow != sink->lastUp) {
        sink->lastDown = dlnow, sink->lastUp = ulnow, sink->lastMove = now;
    } else if (now - sink->lastMove > sink->idleLimit) {
        sink->timedOut = true;
        return 1;
    }
    // Progress is reported only for downloads, and only when a function has been set.
    if (sink->file && *sink->progress) (*sink->progress)(dlnow, dltotal);
    return 0;
}

}  // namespace

// Owns the easy handle and two header lists that differ only in the access token. libcurl writes
// its failure text into error, which Perform clears before each hop.
struct THTTP::Curl {
    CURL* h = nullptr;
    curl_slist* headers = nullptr;          // for the configured service: with the access token
    curl_slist* foreignHeaders = nullptr;   // for any other host a redirect leads to: without it
    char error[CURL_ERROR_SIZE] = {};

    explicit Curl(const WebClientSettings& s) {
        static std::once_flag once;
        // libcurl's global init must run before the first easy handle; call_once runs it once per
        // process, even with several THTTP objects.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        h = curl_easy_init();
        // Cookies live as long as this handle: the whole session.
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        // Keeps libcurl from using signals, which requests made off the main thread need.
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https,http");
        // Run follows redirects itself.
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
        // Only connecting has a fixed limit; the transfer itself is bounded by the idle limit in
        // OnProgress.
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.timeoutSeconds));
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
        // Without this, OnProgress would never be called, and neither cancellation nor the idle
        // timeout would work.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        // The empty "Expect:" line removes the Expect: 100-continue header libcurl would otherwise
        // add to a POST.
        for (const char* line : {"Content-Type: application/json", "Expect:", "Connection: keep-alive"}) {
            headers = curl_slist_append(headers, line);
            foreignHeaders = curl_slist_append(foreignHeaders, line);
        }
        // Only the service's list carries the token. The token is fixed when the object is built.
        headers = curl_slist_append(headers, ("X-Access-Token: " + s.accessToken).c_str());
        // A default only; Perform chooses the list again for every hop.
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    }
    // The handle is cleaned up before the header lists it may still point to are freed.
    ~Curl() {
        curl_easy_cleanup(h);
        curl_slist_free_all(headers);
        curl_slist_free_all(foreignHeaders);
    }
    Curl(const Curl&) = delete;
    Curl& operator=(const Curl&) = delete;

    // Called for every hop, so each request uses the current proxy settings.
    void SetProxy(const WebClientSettings& s) {
        // An empty proxy also keeps the environment's proxy variables out.
        curl_easy_setopt(h, CURLOPT_PROXY, s.proxyServer.c_str());
        // strtol gives 0 for an empty or non-numeric port, which leaves the port choice to
        // libcurl.
        curl_easy_setopt(h, CURLOPT_PROXYPORT, std::strtol(s.proxyPort.c_str(), nullptr, 10));
        const bool login = !s.proxyServer.empty() && !s.proxyUser.empty();
        curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(login ? CURLAUTH_BASIC : CURLAUTH_NONE));
        // Null pointers clear any user name or password set for an earlier request.
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, login ? s.proxyUser.c_str() : nullptr);
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, login ? s.proxyPassword.c_str() : nullptr);
    }
};

WebServiceSettings EffectiveWebService(const WebServiceSettings& catalogue, const WebClientSettings& settings) {
    WebServiceSettings s = catalogue;
    std::string host = Trimmed(settings.host.empty() ? catalogue.InfoDomain : settings.host);
    if (StartsWithNoCase(host, "https://")) host.erase(0, 8);
    while (!host.empty() && host.back() == '/') host.pop_back();
    s.InfoDomain = host;
    return s;
}

bool HasUsableHost(const WebServiceSettings& service) {
    std::string host = HostOf(service.InfoDomain);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    // size > 8 requires at least one character before ".invalid", so "a.invalid" is reserved.
    const bool reserved = host == "invalid" || (host.size() > 8 && host.ends_with(".invalid"));
    // A space, "@" or backslash in the host also makes it unusable.
    return !host.empty() && !reserved && host.find_first_of(" @\\") == std::string::npos;
}

// Cuts at the last "/" or "\", so "docs/a\b.pdf" gives "b.pdf". "dir/" leaves nothing and gives
// "download".
std::string ServiceFileBaseName(std::string_view name) {
    const auto slash = name.find_last_of("/\\");
    std::string base(slash == std::string_view::npos ? name : name.substr(slash + 1));
    for (char& c : base)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    if (base.empty() || base == "." || base == "..") return "download";
    return base;
}

// Matches anywhere in the name, so "x.PDF.zip" counts.
bool IsPdfName(std::string_view name) {
    for (std::size_t i = 0; i + 4 <= name.size(); ++i)
        if (StartsWithNoCase(name.substr(i), ".pdf")) return true;
    return false;
}

// curl_ is declared before config_, so it is built from `config` before config_ takes it over by
// move. The log file name is made from "HTTP", the yymmdd date and ".LOG".
THTTP::THTTP(WebClientConfig config, PostQueue& posts, UserDialogs& dialogs, const Clock& clock)
    : curl_(std::make_unique<Curl>(config.settings)),
      config_(std::move(config)),
      posts_(posts),
      dialogs_(dialogs),
      log_(clock) {
    log_.SetPath(config_.logFolder);
    log_.SetFileName("HTTP");
    log_.SetFileExt(".LOG");
    log_.SetOptions(TLogOption::opTime | TLogOption::opms);
    log_.SetDate(TDate::yymmdd);
    Log("INF0010 HTTP LOG gestartet ");
}

THTTP::~THTTP() = default;

void THTTP::SetDownloadProgress(std::function<void(std::int64_t, std::int64_t)> progress) {
    // mu_ is held for a whole request, so this and the setters below wait until a running request
    // ends.
    std::lock_guard lock(mu_);
    progress_ = std::move(progress);
}

void THTTP::SetLanguage(Lang lang) {
    std::lock_guard lock(mu_);
    config_.lang = lang;
}

TmyConnection THTTP::myConnection() const {
    std::lock_guard lock(mu_);
    return connection_;
}

void THTTP::SetHandleErrors(bool handle) {
    std::lock_guard lock(mu_);
    connection_.conHandleErr = handle;
}

// Secrets never reach the log, not even when a server echoes them back.
void THTTP::Log(const std::string& line, TimeStampTyp stamp) {
    // The header and query masking runs first. Then every occurrence of the access token and the
    // proxy password is replaced, with the search starting from the beginning again after each
    // replacement.
    std::string text = MaskedWebLogLine(line);
    for (const std::string* secret : {&config_.settings.accessToken, &config_.settings.proxyPassword}) {
        if (secret->size() < kMinMaskedSecret) continue;
        for (std::size_t p; (p = text.find(*secret)) != std::string::npos;) text.replace(p, secret->size(), "****");
    }
    log_.WriteLog(text, stamp);
}

// The caller must hold mu_. The message goes to a dialog or, when errors are only recorded, into
// conMsg cut to 255 bytes.
bool THTTP::HostMissing() {
    if (HasUsableHost(config_.service)) return false;
    const std::string message = Fmt(kErr1120NoHost, config_.lang);
    Log("APPE904 : " + message);
    if (connection_.conHandleErr) dialogs_.Error(message);
    else connection_.conMsg = message.substr(0, 255);
    return true;
}

THTTP::Exchange THTTP::Perform(const std::string& url, bool post, const std::string& body, Sink& sink) {
    CURL* h = curl_->h;
    Exchange ex;
    // The idle limit and Restart must come before curl_easy_perform, so each hop starts with a
    // fresh timer and none of the previous hop's body.
    sink.idleLimit = std::chrono::seconds(config_.settings.timeoutSeconds);
    sink.Restart();
    sink.handle = h;
    curl_->error[0] = '\0';
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // The access token is the service's: a redirect to another host does not get it.
    const std::string service = AuthorityOf("https://" + config_.service.InfoDomain);
    const bool ours = !service.empty() && AuthorityOf(url) == service;
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, ours ? curl_->headers : curl_->foreignHeaders);
    if (post) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        // libcurl reads the body from body's buffer during the transfer, so body must outlive this
        // call, as it does in Run.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.c_str());
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    const std::string& caFile = config_.settings.caFile;
    // With no CA file, the callback is removed again, so a previous setting cannot linger.
    curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, caFile.empty() ? nullptr : AddExtraCa);
    curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &caFile);
    curl_->SetProxy(config_.settings);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sink);
    ex.code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // 0 means no response arrived; -1 lets ReportFailure tell transport failures (status < 0) from
    // page errors.
    ex.status = status > 0 ? status : -1;
    // libcurl still works out the redirect target from Location while it does not follow it.
    if (char* where = nullptr; curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &where) == CURLE_OK && where)
        ex.location = where;
    // Timeout, cancel and file-size aborts all arrive as CURLE_ABORTED_BY_CALLBACK. A size abort
    // sets neither flag, so it falls through to Reason, which checks fileTooLarge first.
    if (ex.code == CURLE_ABORTED_BY_CALLBACK && sink.timedOut) ex.code = CURLE_OPERATION_TIMEDOUT;
    if (ex.code == CURLE_ABORTED_BY_CALLBACK && cancel_) ex.cancelled = true;
    else if (ex.code != CURLE_OK) ex.reason = Reason(ex.code, url, sink);
    return ex;
}

// The Sink flags are checked before the code because an abort from a callback shows up only as a
// generic libcurl code. The host is taken from after "//". The detail is libcurl's error buffer
// when filled, otherwise its generic text for the code.
std::string THTTP::Reason(int code, const std::string& url, const Sink& sink) const {
    const Lang l = config_.lang;
    const auto& s = config_.settings;
    const std::string host = HostOf(url.substr(url.find("//") == std::string::npos ? 0 : url.find("//") + 2));
    const std::string detail = curl_->error[0] ? curl_->error : curl_easy_strerror(static_cast<CURLcode>(code));
    const bool proxy = !s.proxyServer.empty();
    if (sink.fileTooLarge) return Fmt(kWhyFileTooLarge, l, SizeText(config_.maxDownloadBytes));
    if (sink.writeFailed) return std::strerror(sink.writeErrno);
    if (sink.tooLarge) return Fmt(kWhyOther, l, host, "answer larger than 16 MiB");
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST: return Fmt(kWhyResolve, l, host, detail);
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_PROXY: return Fmt(kWhyProxy, l, s.proxyServer + ":" + s.proxyPort, detail);
        case CURLE_COULDNT_CONNECT:
            // With a proxy configured, a failed connect is reported as the proxy's.
            return proxy ? Fmt(kWhyProxy, l, s.proxyServer + ":" + s.proxyPort, detail)
                         : Fmt(kWhyConnect, l, host, detail);
        case CURLE_OPERATION_TIMEDOUT: return Fmt(kWhyTimeout, l, host, s.timeoutSeconds);
        case CURLE_PEER_FAILED_VERIFICATION: return Fmt(kWhyCertificate, l, host, detail);
        case CURLE_SSL_CACERT_BADFILE: return Fmt(kWhyCaFile, l, s.caFile);
        case CURLE_SSL_CONNECT_ERROR: return Fmt(kWhyTls, l, host, detail);
        default: return Fmt(kWhyOther, l, host, detail);
    }
}

// Redirects are followed here, not by libcurl, so that each destination is cut at ";", logged and
// refused unless it stays on https.
THTTP::Exchange THTTP::Run(std::string url, bool post, const std::string& body, Sink& sink) {
    // Each hop runs a fresh Perform. The loop ends on failure, on a non-3xx status, or on a 3xx
    // without a target.
    for (int hop = 0;; ++hop) {
        Exchange ex = Perform(url, post, body, sink);
        if (ex.failed() || ex.status < 300 || ex.status >= 400 || ex.location.empty()) return ex;
        if (hop == kMaxRedirects) {
            ex.reason = Fmt(kWhyTooManyRedirects, config_.lang, kMaxRedirects, HostOf(config_.service.InfoDomain));
            return ex;
        }
        const std::string destination = ex.location.substr(0, ex.location.find(';'));
        Log("HTTPS002 Redirect Destination  >" + destination + "<");
        if (!StartsWithNoCase(destination, "https://")) {
            ex.reason = Fmt(kWhyInsecureRedirect, config_.lang, destination);
            return ex;
        }
        // 307 and 308 repeat the POST; any other redirect continues as GET without the body. For
        // example, a POST answered by 302 is followed as GET. Once cleared, post stays false for
        // later hops.
        if (ex.status != 307 && ex.status != 308) post = false;
        url = destination;
    }
}

// Cancellation goes to the log in English and to the message list in the user's language. When
// errors are only recorded, the connection state comes from the Exchange: any received status
// means a page error, and otherwise the libcurl code decides.
void THTTP::ReportFailure(const Exchange& ex) {
    const Lang l = config_.lang;
    if (ex.cancelled) {
        Log(Fmt(kInf1121Cancelled, Lang::En));
        posts_.PostLogLine(LogLine(kInf1121Cancelled, l));
        return;
    }
    Log("APPE904 : " + ex.reason);
    Log("APPE905 : " + std::to_string(ex.status));
    if (!connection_.conHandleErr) {
        connection_.conMsg = ex.reason.substr(0, 255);
        if (ex.status >= 0) connection_.conState = conPageErr;
        else if (ex.code == CURLE_COULDNT_RESOLVE_HOST || ex.code == CURLE_OPERATION_TIMEDOUT)
            connection_.conState = conNoServer;
        else if (ex.code == CURLE_COULDNT_CONNECT) connection_.conState = conNoport;
        else connection_.conState = conUnknown;
        return;
    }
    const bool notFound = ex.reason.find("404 NOT FOUND") != std::string::npos;
    posts_.PostLogLine(LogLine(notFound ? kErr1102Html : kErr1104DeviceIdUnknown, l, ex.reason));
    dialogs_.Error(Fmt(notFound ? kErr1104DeviceIdUnknown : kErr1102Html, l, ex.reason));
}

bool THTTP::HttpGetStream(const std::string& request, const std::string& json, std::string& dataRead, bool usePost,
                          tTargetFile myTarget) {
    const WebServiceSettings& svc = config_.service;
    // Only tUseDevInfo uses the catalogue's script path; every other target goes to the fixed
    // datahandle script.
    const std::string where = myTarget == tUseDevInfo ? svc.InfoDomain + svc.InfoPath + svc.InfoFile
                                                      : svc.InfoDomain + "/fcpdb/datahandle.php";
    const WebClientSettings& s = config_.settings;
    Log(std::string(37, '='), TimeStampTyp::LogNoBlk);
    if (!s.proxyServer.empty()) Log("PROXY001 use Proxy " + s.proxyServer + "  Port " + s.proxyPort);
    if (!s.proxyServer.empty() && !s.proxyUser.empty()) Log("PROXY002 use BasicAuthentication " + s.proxyUser);
    Log("HTTPS001 use HTTPS ");
    const std::string url = "https://" + where;
    Log("HTTP1001 CMD ==> " + url);
    Sink sink;
    // The answer is collected in memory, within kMaxAnswerBytes.
    sink.memory = &dataRead;
    sink.cancel = &cancel_;
    sink.progress = &progress_;
    const Exchange ex = Run(url, usePost, json, sink);
    if (ex.failed()) {
        // A failed exchange leaves no partial answer for the caller to decode.
        dataRead.clear();
        ReportFailure(ex);
        return false;
    }
    // The server was reached, so the state is set to connected even when the status checked below
    // is an error.
    connection_.conState = conConnected;
    if (ex.status == 404) {
        dialogs_.Error(Fmt(kErr1105DeviceIdUnknown, config_.lang, request));
        return false;
    }
    if (ex.status > 400) {
        dialogs_.Error(Fmt(kErr1106Html, config_.lang, ex.statusLine));
        return false;
    }
    return true;
}

bool THTTP::HttpPostJson(const std::string& request, const std::string& json, std::vector<std::string>& response,
                         tTargetFile myTarget) {
    // The lock is held until the answer has been checked, so Cancel is the only way to end the
    // request early.
    std::lock_guard lock(mu_);
    cancel_ = false;
    response.clear();
    if (HostMissing()) return false;
    std::string data;
    bool result = HttpGetStream(request, json, data, true, myTarget);
    // This runs even after a failure; the data is empty then, which leads to the empty-answer
    // branch.
    response = SplitAnswerLines(DecodeAnswerText(data));
    if (response.empty()) {
        // After a cancel, the empty answer is not reported as well.
        if (!cancel_) posts_.PostLogLine(LogLine(kWrn1115EmptyAnswer, config_.lang));
        return result;
    }
    for (const std::string& line : response) Log(line, TimeStampTyp::LogBlank);
    AnswerLineCheck check = CheckAnswerLines(response, config_.lang);
    for (std::string& post : check.posts) posts_.PostLogLine(std::move(post));
    Log("HTTP0042 POST JSON End of Command ");
    // Both the transfer and the line check must succeed.
    return result && check.ok;
}

DownloadResult THTTP::DownloadFile(const std::string& fn, const std::string& targetFn) {
    std::lock_guard lock(mu_);
    cancel_ = false;
    const Lang l = config_.lang;
    if (!HasUsableHost(config_.service)) return {false, false, Fmt(kErr1120NoHost, l)};
    const std::string url = "https://" + config_.service.InfoDomain + (fn.starts_with("/") ? "" : "/") + EncodePath(fn);
    Log("HTTPS001 use HTTPS ");
    // The hidden temporary file sits in the target's folder, so the final rename stays on one
    // filesystem. mkstemp replaces the XXXXXX in place, which is why the string's writable buffer
    // is passed.
    std::string temp = (fs::path(targetFn).parent_path() / ("." + fs::path(targetFn).filename().string() + ".XXXXXX"))
                           .string();
    const int fd = ::mkstemp(temp.data());
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        const std::string why = std::strerror(errno);
        // If fdopen fails, the descriptor is closed and the empty temporary file removed, so
        // nothing is left behind.
        if (fd >= 0) ::close(fd), ::unlink(temp.c_str());
        return {false, false, Fmt(kErr1123CannotWrite, l, targetFn, why)};
    }
    ::fchmod(fd, 0644);
    Sink sink;
    sink.file = file;
    sink.fileLimit = config_.maxDownloadBytes;
    sink.cancel = &cancel_;
    sink.progress = &progress_;
    // Downloads always use GET with no body.
    const Exchange ex = Run(url, false, {}, sink);
    Log("HTTP Status: >" + std::to_string(ex.status) + "<  >" + ex.statusLine + "<");
    Log("Header-Liste:");
    for (const std::string& h : ex.headers) Log(h);
    // The file must be closed before the rename so all buffered bytes are on disk. A close failure
    // is reported like a write failure.
    const bool closed = std::fclose(file) == 0;
    DownloadResult r;
    // The checks run in priority order: cancel, write or close failure, transport failure, non-2xx
    // status, then the rename itself.
    if (ex.cancelled) r = {false, true, Fmt(kInf1121Cancelled, l)};
    else if (sink.writeFailed || !closed) r = {false, false, Fmt(kErr1123CannotWrite, l, targetFn, std::strerror(sink.writeErrno ? sink.writeErrno : errno))};
    else if (ex.failed()) r = {false, false, Fmt(kErr1122DownloadFailed, l, fn, ex.reason)};
    else if (ex.status < 200 || ex.status >= 300)
        r = {false, false, Fmt(kErr1122DownloadFailed, l, fn, Fmt(kWhyStatus, l, ex.statusLine))};
    else if (std::error_code ec; fs::rename(temp, targetFn, ec), ec)
        r = {false, false, Fmt(kErr1123CannotWrite, l, targetFn, ec.message())};
    else r.ok = true;
    // Every failure removes the temporary file; on success the rename has already moved it into
    // place.
    if (!r.ok) {
        ::unlink(temp.c_str());
        Log(r.message);
    }
    return r;
}

}  // namespace qx
