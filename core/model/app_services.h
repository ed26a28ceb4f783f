#pragma once
// What every front end needs from its surroundings: the data folder in use, the files found there
// (a copy in the data folder wins over the installed one) and the system catalogue, loaded once.
#include <memory>
#include <string>
#include <string_view>

#include "model/language.h"
#include "model/system_catalogue.h"
#include "seams/user_dialogs.h"

namespace qx {

inline constexpr std::string_view kCatalogueFile = "System/system.xml";

class AppServices {
public:
    explicit AppServices(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}
    // The program's folder when it is writable (portable use), else the per-user data folder, as the
    // settings file is chosen.
    static AppServices ForThisProgram();

    const std::string& dataFolder() const { return dataFolder_; }
    // The data file `relative` ("System/system.xml"), from the data folder, the source tree or the
    // installation, in that order; the installed path when none has it (so a message can name it).
    std::string DataFile(std::string_view relative) const;
    // The catalogue, loaded on first use; its messages go to `dialogs`.
    std::shared_ptr<const SystemCatalogue> Catalogue(UserDialogs& dialogs, Lang lang);

private:
    std::string dataFolder_;
    std::shared_ptr<const SystemCatalogue> catalogue_;
};

}  // namespace qx
