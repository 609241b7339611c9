// What `shellpack bundle` checks in each asset before anything is written: that an image decodes
// with its import settings, that a JSON asset (prefab, material, sprite, ".json" text) parses, and
// that every import setting is one the asset's type reads. Types the engine does not define (a
// project's own importers) are checked for nothing but their settings being an object. Any thread.
#pragma once

#include "tools/shellpack/BundleSources.h"

#include <cstdint>
#include <span>
#include <string>

namespace shellpack {

// False with the reason (naming the file) when the asset would not import.
bool CheckAsset(const AssetSource& asset, std::span<const uint8_t> bytes, std::string& error);

} // namespace shellpack
