// Running the importer of an asset's type string at the edge of the loaders: an exception from the
// importer stops here and becomes the reason, and what it made is checked against the type it
// promised. Main thread.
#pragma once

#include "engine/bundle/AssetImporter.h"

#include <memory>
#include <string>

namespace engine {

// The new object (not yet owned by any world), or null with the reason.
std::unique_ptr<Object> RunImporter(const AssetImportContext& context, std::string& error);

} // namespace engine
