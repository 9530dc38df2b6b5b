#include "runtime/foundation/rows/CellCursor.h"

namespace pardo {

size_t CellCursor::distanceToNextCell(Bytes cells) {
    const CellStep step = readCellStep(cells);
    return step.size != 0 && step.columns == 1 ? step.size : cells.size();
}

}  // namespace pardo
