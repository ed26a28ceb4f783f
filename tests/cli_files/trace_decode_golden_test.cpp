// quelix trace decode against outputs stored before the output path was rewritten for speed:
// protocol traffic of each decoder followed by arbitrary bytes, printed byte for byte as then.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "run_program.h"

namespace qx::test {
namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TraceDecodeGolden, EveryDecoderPrintsTheStoredLines) {
    if (::access((std::string(QX_BINARY_DIR) + "/cli/quelix").c_str(), X_OK) != 0) GTEST_SKIP() << "not built";
    for (const std::string decoder : {"default", "espa", "esser", "flex", "redbus"}) {
        SCOPED_TRACE(decoder);
        const std::string base = std::string(QX_TEST_DATA_DIR) + "/trace_decode/" + decoder;
        const std::string want = ReadFile(base + ".out");
        ASSERT_GT(want.size(), 1000u);
        const ProgramResult r = RunProgram(QuelixCommand("trace decode --decoder " + decoder + " " + base + ".trc"));
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.out, want);
    }
}

}  // namespace
}  // namespace qx::test
