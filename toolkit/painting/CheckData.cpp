// The check-point records' reflection.
#include "toolkit/painting/CheckData.h"

namespace shell {

// Registers the fields of both check records by name, which lets the type system reach the grid
// step and the points.
SHELL_DEFINE_TYPE(ScribbleCheckData) {
    type.Field("gridSize", &ScribbleCheckData::gridSize);
    type.Field("checkPoints", &ScribbleCheckData::checkPoints);
}

SHELL_DEFINE_TYPE(PainterCheckData) {
    type.Field("twoDOrThreeD", &PainterCheckData::twoDOrThreeD);
    type.Field("gridSize", &PainterCheckData::gridSize);
    type.Field("checkPoints", &PainterCheckData::checkPoints);
}

} // namespace shell
