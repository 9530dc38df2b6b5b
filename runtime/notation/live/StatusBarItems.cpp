#include "runtime/notation/live/StatusBarItems.h"

#include <array>

#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {
namespace {

constexpr int16_t kPanesGroup = 801;
constexpr int16_t kCurrentPane = 803;
constexpr int16_t kShown = 804;
constexpr int16_t kFont = 465;
constexpr int16_t kFontSize = 466;
/// The font sizes that a status bar takes, in points.
constexpr int32_t kSmallestFontSize = 1;
constexpr int32_t kLargestFontSize = 72;

constexpr auto kStatusBarProperties =
    withCommonProperties(std::array<int16_t, 5>{kPanesGroup, kCurrentPane, kShown, kFont, kFontSize});

}  // namespace

StatusBarItem::StatusBarItem(LiveWindow* window, int16_t propertyCode)
    : NotationItem(ItemClass::StatusBar, propertyCode, kStatusBarProperties),
      m_window(window ? Handle<LiveWindow>(*window) : Handle<LiveWindow>()),
      m_serial(window ? window->serial() : 0) {}

StatusBarItem::StatusBarItem(const StatusBarItem& other) : NotationItem(other), m_serial(other.m_serial) {
    if (LiveWindow* window = other.liveWindow()) m_window = Handle<LiveWindow>(*window);
}

LiveWindow* StatusBarItem::liveWindow() const {
    return liveWindowOf(m_window, m_serial);
}

bool StatusBarItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const StatusBarItem&>(other);
    return liveWindow() == item.liveWindow() && m_serial == item.m_serial;
}

void StatusBarItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    LiveWindow* window = liveWindow();
    if (third == 0 && second == 0) {
        switch (first) {
            case property::kValue: return answerItem(result, window ? makeStatusBarItem(*window) : nullptr);
            case property::kOwner: return answerItem(result, window ? makeWindowInstanceItem(*window) : nullptr);
            default: break;
        }
    }
    if (first == property::kOwner && second == property::kCanUse && third == 0) return result.setInt(1);
    if (window && answerSetting(window->statusBar(), request, call, result)) return;
    handleCommonRequest(request, call, result);
}

bool StatusBarItem::answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    if (third != 0 || (first != kShown && first != kCurrentPane && first != kFontSize)) return false;
    switch (second) {
        case property::kValue: result.setInt(settingOf(bar, first)); return true;
        case property::kAssign:
            if (call.argumentCount() < 1) return false;
            result.setInt(changeSetting(bar, first, argumentInt(call, 1)) ? 1 : 0);
            return true;
        case property::kCanAssign: result.setInt(1); return true;
        default: return false;
    }
}

int32_t StatusBarItem::settingOf(const LiveStatusBar& bar, int16_t setting) {
    switch (setting) {
        case kShown: return bar.isShown() ? 1 : 0;
        case kCurrentPane: return bar.currentPane();
        default: return bar.fontSize();
    }
}

bool StatusBarItem::changeSetting(LiveStatusBar& bar, int16_t setting, int32_t value) {
    switch (setting) {
        case kShown: bar.setShown(value != 0); return true;
        case kCurrentPane: return value >= 1 && value <= bar.paneCount() && bar.setCurrentPane(value);
        default: return value >= kSmallestFontSize && value <= kLargestFontSize && bar.setFontSize(value);
    }
}

std::span<const int16_t> statusBarProperties() {
    return kStatusBarProperties;
}

std::unique_ptr<NotationItem> makeStatusBarItem(LiveWindow& window) {
    return makeItem<StatusBarItem>(makeWindowInstanceItem(window), &window);
}

}  // namespace pardo::paths
