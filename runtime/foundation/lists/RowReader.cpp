#include "runtime/foundation/lists/RowReader.h"

namespace pardo {

Bytes RowReader::behindCell(Bytes cells) {
    const CellStep step = readCellStep(cells);
    return step.size != 0 && step.columns == 1 ? cells.subspan(step.size) : Bytes();
}

}  // namespace pardo
