/*
 * Checks how AppServices resolves data files. A copy in the data folder, found regardless of
 * letter case, wins over the bundled data. A file found nowhere is named at its installed place,
 * and the catalogue is loaded only once.
 */
#include "model/app_services.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "build_info.h"
#include "temp_dir.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// The catalogue a user keeps in the data folder is the one every command loads.
TEST(AppServices, ACopyInTheDataFolderWinsOverTheInstalledData) {
    TempDir dir;
    AppServices services(dir.Slash());
    // With an empty data folder the request resolves to the copy under QX_SOURCE_DATA_DIR.
    EXPECT_EQ(fs::path(services.DataFile(kCatalogueFile)), fs::path(QX_SOURCE_DATA_DIR) / "System/system.xml");

    fs::create_directories(dir / "system");
    fs::copy_file(fs::path(QX_SOURCE_DATA_DIR) / "System/system.xml", dir / "system" / "System.xml");
    // The copy is found although both its folder and its file name are spelled with different
    // letter case than kCatalogueFile.
    EXPECT_EQ(fs::path(services.DataFile(kCatalogueFile)), dir / "system" / "System.xml");

    ScriptedDialogs shown;
    const auto first = services.Catalogue(shown, Lang::En);
    EXPECT_TRUE(shown.shown.empty()) << shown.shown.front().text;
    // The second call must give an equal catalogue and show no dialog.
    EXPECT_EQ(services.Catalogue(shown, Lang::En), first) << "loaded once";
}

TEST(AppServices, AFileNobodyHasIsNamedAtItsInstalledPlace) {
    TempDir dir;
    const std::string path = AppServices(dir.Slash()).DataFile("System/nowhere.xml");
    // Unlike FindDataFileIn, which gives an empty string, a missing file still gets a path, under
    // QX_INSTALL_DATA_DIR.
    EXPECT_EQ(fs::path(path), fs::path(QX_INSTALL_DATA_DIR) / "System/nowhere.xml");
}

}  // namespace
}  // namespace qx::test
