// THTTP against the local HTTPS service: statuses, answer lines, redirects, certificates, proxy,
// time-out, Cancel and downloads. Nothing leaves 127.0.0.1.
#include "web/http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <sstream>
#include <thread>

#include "local_service.h"
#include "web/device_answer.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::LocalService;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class WebClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = new LocalService(true, 3.0); }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qx_webtest_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        config.service = {service->host(), "/api/", "info.php", ""};
        config.settings.caFile = service->caFile();
        config.logFolder = (dir / "LOG").string();
        config.lang = Lang::En;
    }
    void TearDown() override { fs::remove_all(dir); }

    THTTP& Client() {
        if (!client) client = std::make_unique<THTTP>(config, posts, dialogs);
        return *client;
    }
    bool Post(const std::string& id, std::vector<std::string>& lines) {
        return Client().HttpPostJson(id, DeviceInfoRequestBody(id), lines, tUseDevInfo);
    }
    std::vector<std::string> PostedLines() {
        std::vector<std::string> lines;
        for (const auto& p : posts.TakeAll()) lines.push_back(p.text);
        return lines;
    }
    std::string WebLog() { return ReadFile(Client().LogFilePath()); }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& s : dialogs.Snapshot()) texts.push_back(s.text);
        return texts;
    }

    static LocalService* service;
    fs::path dir;
    WebClientConfig config;
    PostQueue posts;
    ScriptedDialogs dialogs;
    std::unique_ptr<THTTP> client;
};
LocalService* WebClientTest::service = nullptr;

TEST_F(WebClientTest, DeviceInformationIsPostedAsJsonWithTheTokenWhichNeverReachesTheLog) {
    std::vector<std::string> lines;
    ASSERT_TRUE(Post("TOKENECHO001", lines)) << ::testing::PrintToString(Shown());
    ASSERT_EQ(lines.size(), 2u);
    const DeviceAnswerResult answer = DecodeDeviceAnswer(lines[0], Lang::En);
    ASSERT_TRUE(answer.answer);
    EXPECT_EQ(answer.answer->deviceId, "TOKENECHO001");
    EXPECT_EQ(lines[1], std::string(kDefaultWebAccessToken));  // the service got the token
    EXPECT_EQ(Client().myConnection().conState, conConnected);
    const std::string requests = service->Requests();
    EXPECT_TRUE(Contains(requests, R"("body": "{\"device_id\": \"TOKENECHO001\"}")")) << requests;
    EXPECT_TRUE(Contains(requests, R"("Content-Type": "application/json")"));

    const std::string log = WebLog();
    EXPECT_TRUE(Contains(log, "INF0010 HTTP LOG gestartet"));
    EXPECT_TRUE(Contains(log, std::string(37, '=')));
    EXPECT_TRUE(Contains(log, "HTTP1001 CMD ==> https://" + service->host() + "/api/info.php"));
    EXPECT_TRUE(Contains(log, "HTTP0042 POST JSON End of Command"));
    EXPECT_TRUE(Contains(log, "\"device_id\": \"TOKENECHO001\""));
    EXPECT_FALSE(Contains(log, std::string(kDefaultWebAccessToken))) << log;
    EXPECT_TRUE(PostedLines().empty());
}

TEST_F(WebClientTest, StatusesAndAnswerLinesGiveTheirMessages) {
    struct Case {
        std::string id;
        bool result;
        std::vector<std::string> shown;
        std::vector<std::string> posted;
        std::size_t lines;
    };
    const Case cases[] = {
        {"BAD400000000", true, {}, {}, 1},
        {"UNKNOWN00404", false, {"ERR1105 HTML Device ID unknown >UNKNOWN00404<"}, {}, 1},
        {"FORBID000403", false, {"ERR1106 HTML Error >HTTP/1.1 403 Forbidden<"}, {"W WRN1115 POST Warning empty answer from Server"}, 0},
        {"FAIL00000500", false, {"ERR1106 HTML Error >HTTP/1.1 500 Internal Server Error<"}, {}, 1},
        {"ERRLINE00001", false, {}, {"E ERR1112 ERR42 POST PHP Error >script failed here<"}, 2},
        {"NOTICE000001", true, {}, {"W WRN1113 POST PHP Warning ><b>Notice</b> undefined index<"}, 2},
        {"EMPTY0000001", true, {}, {"W WRN1115 POST Warning empty answer from Server"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        dialogs = ScriptedDialogs();
        std::vector<std::string> lines{"left over"};
        EXPECT_EQ(Post(c.id, lines), c.result);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(PostedLines(), c.posted);
        EXPECT_EQ(Client().myConnection().conState, conConnected);
    }
    EXPECT_TRUE(Contains(WebLog(), "ERR42   script failed here"));
}

TEST_F(WebClientTest, RedirectsAreCutAtSemicolonKeepCookiesAndStopAfterTen) {
    config.service.InfoPath = "/redirect/3/api/";
    std::vector<std::string> lines;
    ASSERT_TRUE(Post("0123456789AB", lines)) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(Contains(lines.at(0), "\"device_id\": \"0123456789AB\""));
    const std::string log = WebLog();
    EXPECT_TRUE(Contains(log, "HTTPS002 Redirect Destination  >https://" + service->host() + "/redirect/2/api/info.php<"))
        << log;
    EXPECT_FALSE(Contains(service->Requests(), "jsessionid"));

    // /redirect/N answers N + 1 redirects
    const DownloadResult ten = Client().DownloadFile("/redirect/9/files/ten.pdf", (dir / "ten.pdf").string());
    EXPECT_TRUE(ten.ok) << ten.message << "\n" << WebLog();
    EXPECT_EQ(ReadFile(dir / "ten.pdf"), "content of ten.pdf");
    const DownloadResult eleven = Client().DownloadFile("/redirect/10/files/a.pdf", (dir / "a.pdf").string());
    EXPECT_FALSE(eleven.ok);
    EXPECT_TRUE(Contains(eleven.message, "ERR1122")) << eleven.message;
    EXPECT_TRUE(Contains(eleven.message, "More than 10 redirects")) << eleven.message;
    const DownloadResult plain = Client().DownloadFile("/to-http/files/a.pdf", (dir / "a.pdf").string());
    EXPECT_TRUE(Contains(plain.message, "Redirect to >http://127.0.0.1:1/files/a.pdf< refused")) << plain.message;
    EXPECT_FALSE(fs::exists(dir / "a.pdf"));
}

TEST_F(WebClientTest, CertificateMustVerifyAgainstSystemStoreOrTheExtraCaFile) {
    for (const std::string& ca : {std::string(), service->otherCaFile()}) {
        SCOPED_TRACE(ca);
        config.settings.caFile = ca;
        client.reset();
        dialogs = ScriptedDialogs();
        std::vector<std::string> lines;
        EXPECT_FALSE(Post("0123456789AB", lines));
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(Contains(shown[0], "ERR1102 HTML Error >The certificate of 127.0.0.1 could not be verified"))
            << shown[0];
        const auto posted = PostedLines();
        EXPECT_TRUE(Contains(posted.at(0), "E ERR1104")) << posted.at(0);
        EXPECT_EQ(posted.at(1), "W WRN1115 POST Warning empty answer from Server");
        EXPECT_TRUE(Contains(WebLog(), "APPE905 : -1"));
    }
    config.settings.caFile = service->path("missing.pem");
    client.reset();
    dialogs = ScriptedDialogs();
    std::vector<std::string> lines;
    EXPECT_FALSE(Post("0123456789AB", lines));
    EXPECT_TRUE(Contains(Shown().at(0), "The CA file " + service->path("missing.pem") + " cannot be read"));
}

TEST_F(WebClientTest, ProxyWithBasicLoginCarriesTheRequestAndThePasswordStaysOutOfTheLog) {
    config.settings.proxyServer = "127.0.0.1";
    config.settings.proxyPort = std::to_string(service->proxyPort());
    config.settings.proxyUser = "fieldtech";
    config.settings.proxyPassword = "s3cret-Pw";
    std::vector<std::string> lines;
    ASSERT_TRUE(Post("0123456789AB", lines)) << ::testing::PrintToString(Shown());
    const std::string requests = service->Requests();
    EXPECT_TRUE(Contains(requests, "\"path\": \"CONNECT " + service->host()));
    // base64("fieldtech:s3cret-Pw")
    EXPECT_TRUE(Contains(requests, "\"Proxy-Authorization\": \"Basic ZmllbGR0ZWNoOnMzY3JldC1Qdw==\"")) << requests;
    const std::string log = WebLog();
    EXPECT_TRUE(Contains(log, "PROXY001 use Proxy 127.0.0.1  Port " + config.settings.proxyPort));
    EXPECT_TRUE(Contains(log, "PROXY002 use BasicAuthentication fieldtech"));
    EXPECT_FALSE(Contains(log, "s3cret-Pw"));
}

TEST_F(WebClientTest, DownloadWritesOnlySuccessfulAnswersAndLogsTheHeaders) {
    const fs::path target = dir / "Manual.pdf";
    const DownloadResult ok = Client().DownloadFile("/files/Manual.pdf", target.string());
    ASSERT_TRUE(ok.ok) << ok.message;
    EXPECT_EQ(ReadFile(target), "content of Manual.pdf");
    const std::string log = WebLog();
    EXPECT_TRUE(Contains(log, "HTTP Status: >200<  >HTTP/1.1 200 OK<"));
    EXPECT_TRUE(Contains(log, "Header-Liste:"));
    EXPECT_TRUE(Contains(log, "X-Echo: ****"));  // the service echoed the token
    EXPECT_FALSE(Contains(log, std::string(kDefaultWebAccessToken)));

    for (const std::string fn : {"/status/404", "/status/500"}) {
        const DownloadResult failed = Client().DownloadFile(fn, (dir / "failed.pdf").string());
        EXPECT_FALSE(failed.ok);
        EXPECT_TRUE(Contains(failed.message, "ERR1122 Download of " + fn + " failed")) << failed.message;
    }
    const DownloadResult noFolder = Client().DownloadFile("/files/x.pdf", (dir / "missing" / "x.pdf").string());
    EXPECT_TRUE(Contains(noFolder.message, "ERR1123")) << noFolder.message;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"LOG", "Manual.pdf"}));
}

// The request lines the service recorded for `path`.
std::vector<std::string> RequestsFor(const std::string& all, const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
        if (Contains(line, "\"path\": \"" + path + "\"")) lines.push_back(line);
    return lines;
}

TEST_F(WebClientTest, TheTokenGoesOnlyToTheServicesHostNotWhereARedirectLeads) {
    struct Case {
        const char* host;
        bool token;
    } cases[] = {{"127.0.0.1", true}, {"localhost", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        const std::string file = std::string("/files/via-") + c.host + ".pdf";
        const DownloadResult r = Client().DownloadFile("/to-host/" + std::string(c.host) + file, (dir / "x.pdf").string());
        ASSERT_TRUE(r.ok) << r.message;
        const auto requests = RequestsFor(service->Requests(), file);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(Contains(requests[0], "X-Access-Token"), c.token) << requests[0];
    }
}

TEST_F(WebClientTest, TheLogKeepsNoCookieValueAndNoSignatureOfALink) {
    const DownloadResult r = Client().DownloadFile("/signed/files/signed.pdf", (dir / "signed.pdf").string());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(ReadFile(dir / "signed.pdf"), "content of signed.pdf");
    const std::string log = WebLog();
    EXPECT_FALSE(Contains(log, "s1gn4ture-Secret")) << log;
    EXPECT_FALSE(Contains(log, "c00kie-Value-7")) << log;
    EXPECT_TRUE(Contains(log, "/files/signed.pdf?X-Signature=****&Expires=****<")) << log;
    EXPECT_TRUE(Contains(log, "Set-Cookie: download_session=****; Path=/; HttpOnly")) << log;
}

TEST_F(WebClientTest, ADownloadBeyondTheLimitIsRefusedAndLeavesNoFile) {
    config.maxDownloadBytes = 1000;
    const DownloadResult fits = Client().DownloadFile("/big/1000", (dir / "fits.bin").string());
    EXPECT_TRUE(fits.ok) << fits.message;
    EXPECT_EQ(fs::file_size(dir / "fits.bin"), 1000u);
    const DownloadResult big = Client().DownloadFile("/big/1001", (dir / "big.bin").string());
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(Contains(big.message, "ERR1122 Download of /big/1001 failed: the file is larger than 1000 bytes, the "
                                      "limit for downloads.")) << big.message;
    EXPECT_FALSE(fs::exists(dir / "big.bin"));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().filename().string().starts_with(".big") ? 1 : 0;
    EXPECT_EQ(files, 0u) << "no temporary file left";
}

TEST_F(WebClientTest, SilentServiceTimesOutAndCancelEndsARequestAtOnce) {
    config.settings.timeoutSeconds = 1;
    std::vector<std::string> lines;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(Post("SLOW00000001", lines));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2800));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(Contains(Shown()[0], service->host().substr(0, 9) + " did not answer within 1 s")) << Shown()[0];

    config.settings.timeoutSeconds = 30;
    client.reset();
    dialogs = ScriptedDialogs();
    PostedLines();
    bool result = true;
    std::thread request([&] { result = Post("SLOW00000001", lines); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto cancelAt = std::chrono::steady_clock::now();
    Client().Cancel();
    request.join();
    EXPECT_LT(std::chrono::steady_clock::now() - cancelAt, std::chrono::milliseconds(1500));
    EXPECT_FALSE(result);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(PostedLines(), std::vector<std::string>{"I INF1121 Web service request cancelled"});
}

TEST_F(WebClientTest, MissingHostAndUnreachableServiceSayWhatToDo) {
    config.service.InfoDomain = "devinfo.example.invalid";
    std::vector<std::string> lines;
    EXPECT_FALSE(Post("0123456789AB", lines));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(Contains(Shown()[0], "ERR1120 No address is set for the web service"));
    EXPECT_TRUE(Contains(Shown()[0], "[WebService] Host"));

    // a port nobody listens on, recorded instead of shown
    client.reset();
    dialogs = ScriptedDialogs();
    config.service.InfoDomain = "127.0.0.1:1";
    Client().SetHandleErrors(false);
    EXPECT_FALSE(Post("0123456789AB", lines));
    EXPECT_TRUE(Shown().empty());
    const TmyConnection c = Client().myConnection();
    EXPECT_EQ(c.conState, conNoport);
    EXPECT_TRUE(Contains(c.conMsg, "No connection to 127.0.0.1")) << c.conMsg;
    EXPECT_EQ(c.pageState, pgUnknown);
}

}  // namespace
}  // namespace qx
