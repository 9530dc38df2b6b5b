#include "runtime/notation/RuntimeOptionsItem.h"

#include <array>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/PathText.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/live/DockItems.h"
#include "runtime/notation/live/LiveToolbars.h"
#include "runtime/shell/objects/AutomationHook.h"
#include "runtime/widgets/help/HelpManager.h"

namespace pardo::paths {
namespace {

constexpr auto kOptionProperties = withCommonProperties(std::array<int16_t, 23>{
    640, 641, 642, 643, 644, 645, 646, 647, 648, 649, 653, 654, 655, 656, 657, 659, 658, 677, 678, 679, 369, 934, 719});

constexpr int16_t kFlagProperties[] = {640, 641, 642, 643, 646, 649, 677};
constexpr int16_t kOldLook = 369;
constexpr int16_t kHelpShown = 644;
constexpr int16_t kSpare = 645;
constexpr int16_t kHelpFont = 647;
constexpr int16_t kCharacterMaps = 648;
constexpr int16_t kNewLibrarySetting = 658;
constexpr int16_t kAlwaysOne = 678;
constexpr int16_t kAlwaysZero = 679;
constexpr int16_t kAutomation = 659;
constexpr int16_t kToolbarStyle = 719;
constexpr TextId kAutomationRefused{8917};

/// The separators that methods may change, by property.
char* separatorFor(int16_t property) {
    switch (property) {
        case 654: return &settings().decimalSeparator;
        case 655: return &settings().thousandsSeparator;
        case 656: return &settings().calcSeparator;
        case 657: return &settings().pathSeparator;
        default: return nullptr;
    }
}

bool* flagFor(int16_t property) {
    for (size_t n = 0; n < std::size(kFlagProperties); ++n)
        if (kFlagProperties[n] == property) return &runtimeFlags().flags[n];
    if (property == kNewLibrarySetting) return &runtimeFlags().newLibrarySetting;
    if (property == kOldLook) return &runtimeFlags().oldLook;
    return nullptr;
}

void setCharacterMaps(bool on) {
    for (CharMap* map : {&inboundMap(), &outboundMap()}) {
        if (on) {
            map->resume();
        } else {
            map->suspend();
        }
    }
}

/// A refusal of the automation interface is the runtime error, with the interface's message; an opening clears it.
void reportAutomationOpening(const std::string& message) {
    if (message.empty()) {
        setRuntimeError(0);
    } else {
        setRuntimeError(static_cast<int32_t>(kAutomationRefused),
                        fillMarks(resourceText(kAutomationRefused), {message}));
    }
}

/// The automation switch: switching it on opens the interface, which may refuse.
void answerAutomation(int16_t asked, const CallRecord& call, Value& result) {
    AutomationHook* hook = AutomationHook::instance();
    if (asked == property::kValue) return result.setInt(hook && hook->automationSwitch() ? 1 : 0);
    if (!hook) return result.setInt(0);
    std::string message;
    if (asked == property::kCanAssign) {
        message = hook->tryOpening();
    } else if (const bool on = argumentIsSet(call); on != hook->automationSwitch()) {
        message = hook->setSwitch(on);
    }
    reportAutomationOpening(message);
    result.setInt(message.empty() ? 1 : 0);
}

/// Whether the help line shows, and its font as "face;size": an empty font is the standard one.
void answerHelpLine(int16_t property, int16_t asked, const CallRecord& call, Value& result) {
    HelpManager& help = HelpManager::instance();
    if (asked == property::kCanAssign) return result.setInt(1);
    if (asked == property::kAssign) {
        if (property == kHelpShown) {
            help.updateHelpLine(argumentIsSet(call));
        } else {
            help.setHelpLineFont(argumentText(call, 1));
        }
        return result.setInt(1);
    }
    if (property == kHelpShown) return result.setInt(help.isHelpLineShown() ? 1 : 0);
    result.setText(help.lineFont().text());
}

/// The style of the toolbars, which changes only while nothing of them and no front window shows.
void answerToolbarStyle(int16_t asked, const CallRecord& call, Value& result) {
    LiveToolbars& toolbars = liveToolbars();
    if (asked == property::kCanAssign) return result.setInt(toolbars.canSetToolbarStyle() ? 1 : 0);
    if (asked == property::kValue) return result.setInt(toolbars.toolbarStyle());
    Value argument;
    call.argument(1, argument);
    result.setInt(toolbars.setToolbarStyle(argument.getInt()) ? 1 : 0);
}

/// Reads, assigns or tells whether it can assign one setting; false for a property that is no setting here.
bool answerSetting(int16_t property, int16_t asked, const CallRecord& call, Value& result) {
    if (property == kToolbarStyle &&
        (asked == property::kValue || asked == property::kAssign || asked == property::kCanAssign)) {
        answerToolbarStyle(asked, call, result);
        return true;
    }
    if ((property == kHelpShown || property == kHelpFont) &&
        (asked == property::kValue || asked == property::kAssign || asked == property::kCanAssign)) {
        answerHelpLine(property, asked, call, result);
        return true;
    }
    if (property == kAutomation &&
        (asked == property::kValue || asked == property::kAssign || asked == property::kCanAssign)) {
        answerAutomation(asked, call, result);
        return true;
    }
    if (asked == property::kCanAssign) {
        const bool known = flagFor(property) || separatorFor(property) || property == kCharacterMaps ||
                           property == kAlwaysOne || property == kAlwaysZero;
        if (!known && property != kSpare) return false;
        result.setInt(known ? 1 : 0);
        return true;
    }
    const bool assign = asked == property::kAssign;
    if (asked != property::kValue && !assign) return false;
    if (bool* flag = flagFor(property)) {
        if (assign) *flag = argumentIsSet(call);
        result.setInt(assign || *flag ? 1 : 0);
        return true;
    }
    if (char* separator = separatorFor(property)) {
        if (assign) {
            Value argument;
            call.argument(1, argument);
            *separator = static_cast<char>(argument.getInt() & UINT8_MAX);
        }
        result.setInt(assign ? 1 : static_cast<uint8_t>(*separator));
        return true;
    }
    switch (property) {
        case kCharacterMaps:
            if (assign) setCharacterMaps(argumentIsSet(call));
            result.setInt(assign || inboundMap().isActive() ? 1 : 0);
            return true;
        case kSpare: result.setInt(0); return true;
        case kAlwaysOne: result.setInt(1); return true;
        case kAlwaysZero: result.setInt(assign ? 1 : 0); return true;
        default: return false;
    }
}

}  // namespace

RuntimeFlags& runtimeFlags() {
    static RuntimeFlags flags;
    return flags;
}

RuntimeOptionsItem::RuntimeOptionsItem() : NotationItem(ItemClass::RuntimeOptions, kProperty, kOptionProperties) {}

bool RuntimeOptionsItem::isSame(const NotationObject& other) const {
    const auto* item = dynamic_cast<const NotationItem*>(&other);
    return item && item->itemClass() == itemClass();
}

void RuntimeOptionsItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const int16_t first = request.codes[0];
    const int16_t second = request.codes[1];
    if (first == kDocksGroup) return answerDocksGroup(*this, request, call, result);
    if (request.codes[2] == 0) {
        if (first == property::kValue && second == 0)
            return result.setObject(MaybeOwned<NotationObject>(cloneItemChain()));
        if (first == property::kOwner && (second == 0 || second == property::kCanUse)) {
            if (second == property::kCanUse) return result.setInt(1);
            return result.setObject(
                MaybeOwned<NotationObject>(makeItem<RuntimeOptionsItem>(std::make_unique<RootItem>())));
        }
        if (answerSetting(first, second, call, result)) return;
    }
    handleCommonRequest(request, call, result);
}

}  // namespace pardo::paths
