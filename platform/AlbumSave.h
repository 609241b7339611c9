// Saving an encoded image to the photo album for the internal and sharing façades: the adapter writes
// it, then the façade's registered receiver (when named and present) hears "OnSaveImageSuccessed"
// ("saved successfully") or "OnSaveImageFailed" ("saved failed"). Main thread, on a device only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// The saved file's path, or nothing.
std::optional<std::string> SaveToAlbumAndNotify(const std::string& receiver, const std::string& dir,
                                                const std::vector<uint8_t>* imageBytes);

} // namespace shell
