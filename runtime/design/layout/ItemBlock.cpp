#include "runtime/design/layout/ItemBlock.h"

#include "platform/ByteOrder.h"
#include "runtime/library/classes/ClassData.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo::item_block {
namespace {

constexpr size_t kHeadBytes = 4;

int32_t methodRowsOf(const std::shared_ptr<RowValue>& data) {
    return MethodList(data, nullptr).rowCount();
}

}  // namespace

std::vector<uint8_t> pack(RowValue& classData) {
    auto held = std::make_shared<RowValue>(classData);
    held->saveRow();
    const Bytes packed = held->packedData();
    std::vector<uint8_t> block(kHeadBytes + packed.size());
    platform::storeLittle<int32_t>(block, 0, methodRowsOf(held));
    std::copy(packed.begin(), packed.end(), block.begin() + kHeadBytes);
    return block;
}

std::shared_ptr<RowValue> unpack(Bytes block) {
    if (block.size() <= kHeadBytes) return nullptr;
    const int32_t rows = platform::loadLittle<int32_t>(block, 0);
    const Bytes packed = block.subspan(kHeadBytes);
    if (rows < 0 || rows > MethodList::kMaxIndex + 1 || !isWholePackedRow(packed)) return nullptr;
    std::shared_ptr<RowValue> data = classDataFromBlock(packed);
    if (!data || methodRowsOf(data) != rows) return nullptr;
    return data;
}

}  // namespace pardo::item_block
