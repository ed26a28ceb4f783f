#pragma once
// How a program reads project files: device identities decoded with the catalogue, device types found by name.
#include <memory>
#include <string>

#include "model/project_file_reader.h"
#include "model/system_catalogue.h"

namespace qx {

ProjectReadContext CatalogueReadContext(std::shared_ptr<const SystemCatalogue> catalogue, Lang lang,
                                        std::string blueUserKey);

}  // namespace qx
