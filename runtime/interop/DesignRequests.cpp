#include "runtime/interop/DesignRequests.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pardo::interop {
namespace {

namespace design = external::design_record;

/// The request that asks for a DATA block to be edited; its block takes the place of the answer's length and text.
constexpr int16_t kEditData = 5;
constexpr size_t kBlockOffset = design::kAnswerLength;
constexpr size_t kLargestBlock = design::kSize - kBlockOffset;
/// Set before the call; the external clears it when it answers.
constexpr unsigned char kUnanswered = 1;

using DesignRecord = std::array<unsigned char, design::kSize>;

void setRequest(DesignRecord& record, int16_t request) {
    std::memcpy(&record[design::kRequestKind], &request, sizeof request);
}

/// False when no external command has the id.
bool callDesign(DllRegistry& registry, uint32_t id, DesignRecord& record, external::Message message) {
    const DllFunction* entry = registry.findById(id, Numbering::Palette);
    if (!entry) return false;
    (void)registry.callForDesign(record.data(), entry->commandName, message);
    return true;
}

}  // namespace

std::string externalParameterLabel(uint32_t id, int position, DllRegistry& registry) {
    DesignRecord record{};
    setRequest(record, static_cast<int16_t>(position));
    record[design::kCleared] = kUnanswered;
    if (!callDesign(registry, id, record, external::Message::DesignInfo) || record[design::kCleared] != 0) return {};
    return {reinterpret_cast<const char*>(&record[design::kAnswer]), record[design::kAnswerLength]};
}

bool editExternalData(uint32_t id, uint8_t* block, size_t size, DllRegistry& registry) {
    DesignRecord record{};
    setRequest(record, kEditData);
    const size_t length = std::min(size, kLargestBlock);
    std::memcpy(&record[kBlockOffset], block, length);
    if (!callDesign(registry, id, record, external::Message::DesignSetup)) return false;
    std::memcpy(block, &record[kBlockOffset], length);
    return true;
}

}  // namespace pardo::interop
