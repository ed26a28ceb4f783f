/*
 * Picks the data folder, finds data files with a fallback to the installed path, and loads the
 * system catalogue on first use, then keeps it.
 */
#include "model/app_services.h"

#include "model/app_settings.h"
#include "model/data_folder.h"
#include "model/installed_data.h"

namespace qx {

AppServices AppServices::ForThisProgram() {
    const std::string program = ProgramFolder();
    return AppServices(IsWritableFolder(program) ? program : UserDataFolder());
}

std::string AppServices::DataFile(std::string_view relative) const {
    std::string found = FindDataFile(dataFolder_, relative);
    return found.empty() ? InstalledDataFile(relative).string() : found;
}

std::shared_ptr<const SystemCatalogue> AppServices::Catalogue(UserDialogs& dialogs, Lang lang) {
    // The load runs once: later calls return the same shared catalogue, even when they pass other
    // dialogs or another language.
    if (!catalogue_) {
        auto cat = std::make_shared<SystemCatalogue>();
        LoadSystemCatalogue(*cat, DataFile(kCatalogueFile), dialogs, lang);
        catalogue_ = std::move(cat);
    }
    return catalogue_;
}

}  // namespace qx
