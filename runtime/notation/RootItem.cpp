#include "runtime/notation/RootItem.h"

#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RuntimeOptionsItem.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

constexpr auto kRootProperties = withCommonProperties(
    std::array<int16_t, 20>{72, 73, 491, 146, 106, 71, 68, 69, 70, 74, 75, 61, 62, 63, 64, 65, 66, 76, 67, 34});

/// Answers 1 whatever its arguments; methods call it to test that paths are evaluated.
constexpr int16_t kAlwaysTrue = 34;
constexpr uint8_t kRootSubtype = static_cast<uint8_t>(ItemClass::Root);

/// A group answers its value with itself.
void answerGroupItem(const CallRecord& call, int16_t property, Value& result) {
    const NotationItem* group = call.receiver ? call.receiver->findByPropertyRange(property, property) : nullptr;
    if (!group) return result.setText("");
    result.setObject(MaybeOwned<NotationObject>(group->cloneItemChain()));
}

}  // namespace

RootItem::RootItem() : NotationItem(ItemClass::Root, property::kRoot, kRootProperties) {}

void RootItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (const int32_t group = variablesOfRootGroup(request.codes[0]); group != 0 && request.codes[2] == 0) {
        if (request.codes[1] == property::kValue) return answerGroupItem(call, request.codes[0], result);
        CallRecord groupCall = call;
        groupCall.groupProperty = request.codes[0];
        if (answerVariablesGroup(group, request.codes[1], groupCall, result)) return;
    }
    if (request.codes[1] == 0) {
        switch (request.codes[0]) {
            case property::kValue: return result.setObject(MaybeOwned<NotationObject>(std::make_unique<RootItem>()));
            case property::kType:
            case property::kSubtype:
            case property::kLength:
                return dataTypeConstant(request.codes[0], DataType::Object, kRootSubtype, 0, result);
            case kAlwaysTrue: return result.setInt(1);
            default: break;
        }
    }
    handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> RootItem::makeChild(int16_t code) const {
    if (code == RuntimeOptionsItem::kProperty) return std::make_unique<RuntimeOptionsItem>();
    return NotationItem::makeChild(code);
}

}  // namespace pardo::paths
