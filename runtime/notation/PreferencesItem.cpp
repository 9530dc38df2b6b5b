#include "runtime/notation/PreferencesItem.h"

#include <array>

#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PreferenceChoices.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"

namespace pardo::paths {
namespace {

namespace preference {
constexpr int16_t kLibraryOpen = 660;
constexpr int16_t kBreakOnlyPends = 661;
constexpr int16_t kKeyboardShortcuts = 662;
constexpr int16_t kRecordChecks = 663;
}  // namespace preference

constexpr auto kRuntimePreferenceProperties = withCommonProperties(
    std::array<int16_t, 15>{660, 661, 662, 663, 664, 665, 666, 667, 668, 669, 670, 671, 672, 404, 403});

/// The switch of the execution state that a preference shows the other way round: 1 while it is clear.
bool* invertedSwitch(int16_t preference) {
    ExecutionState& state = execution();
    switch (preference) {
        case preference::kBreakOnlyPends: return &state.breakCancels;
        case preference::kKeyboardShortcuts: return &state.keyboardShortcutsOff;
        case preference::kRecordChecks: return &state.recordChecksOff;
        default: return nullptr;
    }
}

}  // namespace

PreferencesItem::PreferencesItem() : NotationItem(ItemClass::Preferences, kProperty, kRuntimePreferenceProperties) {}

bool PreferencesItem::isSame(const NotationObject& other) const {
    const auto* item = dynamic_cast<const NotationItem*>(&other);
    return item && item->itemClass() == itemClass();
}

void PreferencesItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const GroupRequest asked = GroupRequest::of(request);
    if (asked.asked != 0) return handleCommonRequest(request, call, result);
    const bool reads = asked.method == property::kValue;
    if (asked.group == property::kValue && reads) return answerItem(result, cloneItemChain());
    if (asked.group == property::kOwner && reads) {
        std::unique_ptr<NotationItem> root = std::make_unique<RootItem>();
        return answerItem(result, childOf(root, kProperty, false));
    }
    if (asked.group == preference::kLibraryOpen && reads)
        return answerFlag(result, !notationHost().openLibraries().empty());
    if (answerChoicePreference(asked.group, asked.method, call, result)) return;
    if (bool* const flag = invertedSwitch(asked.group)) {
        if (reads) return answerFlag(result, !*flag);
        if (asked.method == property::kAssign) {
            *flag = !argumentIsSet(call);
            return answerFlag(result, true);
        }
        if (asked.method == property::kCanAssign) return answerFlag(result, true);
    }
    handleCommonRequest(request, call, result);
}

}  // namespace pardo::paths
