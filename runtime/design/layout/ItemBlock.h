#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/foundation/rows/RowValue.h"

/// The block in which layout items travel on the clipboard, between views and between processes: a 32-bit
/// little-endian count of the method rows, then the packed class data of a list that holds the copied items (their
/// places relative to the copied selection's top left corner), the method rows of the copied fields and the class
/// variables that they use. Window items are clipboard format 2, report items format 3.
namespace pardo::item_block {

/// The desktop's private types of the two formats.
inline constexpr const char* kWindowItemsType = "application/x-quelvane-window-items";
inline constexpr const char* kReportItemsType = "application/x-quelvane-report-items";

std::vector<uint8_t> pack(RowValue& classData);
/// The class data of a block whose parts fit it and agree; null for a block that is shorter than its head, whose
/// packed row does not run whole to its end, or whose count is not the number of method rows it holds.
std::shared_ptr<RowValue> unpack(Bytes block);

}  // namespace pardo::item_block
