// The check-point records of the coverage checkers: data assets (engine objects saved with a scene
// or made at run time, also by scripts) holding the grid step in pixels and the check points in the
// picture's local units (100 pixels per unit, centred). PainterCheckData also stores twoDOrThreeD,
// which nothing reads. Plain data; main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace shell {

class ScribbleCheckData : public engine::Object {
    SHELL_OBJECT(ScribbleCheckData, engine::Object)
public:
    engine::Vector2 gridSize;
    std::vector<engine::Vector2> checkPoints;
};

class PainterCheckData : public engine::Object {
    SHELL_OBJECT(PainterCheckData, engine::Object)
public:
    bool twoDOrThreeD = true;
    engine::Vector2 gridSize;
    std::vector<engine::Vector2> checkPoints;
};

} // namespace shell
