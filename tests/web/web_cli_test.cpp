// quelix web info|download as a user runs them, against the local HTTPS service.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "local_service.h"
#include "run_program.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using test::QuelixCommand;
using test::RunProgram;

class WebCliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = new test::LocalService(); }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "qx_webcli_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string Web(const std::string& args, bool withCa = true) {
        return QuelixCommand("web " + args + " --host " + service->host() +
                             (withCa ? " --ca-file " + service->caFile() : std::string()) + " 2>&1");
    }

    static test::LocalService* service;
    fs::path dir;
};
test::LocalService* WebCliTest::service = nullptr;

TEST_F(WebCliTest, InfoPrintsTheDeviceInformationAsTextOrJson) {
    const auto text = RunProgram(Web("info 0123456789AB"));
    EXPECT_EQ(text.rc, 0) << text.out;
    for (const char* part : {"Device ID: 0123456789AB\n", "Quelix QX200 interface\nESPA 4.4.4\nzelvarQ ready\n",
                             "Manuals:\n  Manual_QX200.pdf  /files/Manual_QX200.pdf\n",
                             "Firmware:\n  QX200_12b01_240115.cde  /files/QX200_12b01_240115.cde\n",
                             "Description:\n  Custom_QX200.pdf  /files/Custom_QX200.pdf\n"})
        EXPECT_NE(text.out.find(part), std::string::npos) << part << "\n---\n" << text.out;
    EXPECT_EQ(text.out.find("hidden.bin"), std::string::npos);

    const auto json = RunProgram(QuelixCommand("web info 0123456789AB --json --host " + service->host() +
                                               " --ca-file " + service->caFile()));
    ASSERT_EQ(json.rc, 0) << json.out;
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["device_id"], "0123456789AB");
    EXPECT_EQ(j["firmware_name"], "QX200_12b01_240115.cde");
    EXPECT_EQ(j["manuals"].size(), 2u);
    EXPECT_EQ(j["firmwares"][2]["file_name"], "Notes_12b01.txt");
}

TEST_F(WebCliTest, RefusalsExitWithOneAndUsageWithTwo) {
    struct Case {
        std::string args;
        bool withCa;
        int rc;
        std::string message;
    };
    const Case cases[] = {
        {"info UNKNOWN00404", true, 1, "ERR1105 HTML Device ID unknown >UNKNOWN00404<"},
        {"info ERRLINE00001", true, 1, "E ERR1112 ERR42 POST PHP Error >script failed here<"},
        {"info ERRORMEMBER1", true, 1, "Gerät unbekannt"},
        {"info 0123456789AB", false, 1, "ERR1102 HTML Error >The certificate of 127.0.0.1 could not be verified"},
        {"info 0123456789A", true, 2, "ERR2401 Invalid Device ID >0123456789A<\nData cannot be read"},
        {"download NOTICE000001 --kind description -o " + std::string("/nonexistent-qx"), true, 1,
         "ERR1123 File /nonexistent-qx/Custom_QX200.pdf could not be written"},
    };
    for (const auto& c : cases) {
        const auto r = RunProgram(Web(c.args, c.withCa));
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST_F(WebCliTest, DownloadSavesEveryFileOfTheKindUnderItsBaseName) {
    const auto r = RunProgram(Web("download 0123456789AB --kind firmware -o " + dir.string()));
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(test::ReadAllText(dir / "QX200_12b01_240115.cde"), "content of QX200_12b01_240115.cde");
    EXPECT_TRUE(fs::exists(dir / "Notes_12b01.txt"));
    EXPECT_NE(r.out.find((dir / "QX200_12b00_231001.cde").string()), std::string::npos) << r.out;

    const fs::path inner = dir / "a" / "b";
    fs::create_directories(inner);
    const auto named = RunProgram(Web("download PATHNAME0001 --kind firmware -o " + inner.string()));
    ASSERT_EQ(named.rc, 0) << named.out;
    EXPECT_EQ(test::ReadAllText(inner / "QX_path.cde"), "content of QX_path.cde");
    EXPECT_FALSE(fs::exists(dir / "outside"));
    EXPECT_EQ(std::distance(fs::directory_iterator(inner), fs::directory_iterator()), 1);

    const auto none = RunProgram(Web("download PATHNAME0001 --kind manual -o " + inner.string()));
    EXPECT_EQ(none.rc, 1);
    EXPECT_NE(none.out.find("INF1124 The web service offers no files for PATHNAME0001 of the kind manual"),
              std::string::npos)
        << none.out;
}

}  // namespace
}  // namespace qx
