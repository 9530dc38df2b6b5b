#include "runtime/notation/live/StatusBarItems.h"

#include <algorithm>
#include <array>
#include <string>

#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/live/LiveDispatchers.h"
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

constexpr int16_t kPaneText = 444;
constexpr int16_t kProgressLeast = 806;
constexpr int16_t kProgressGreatest = 807;
constexpr int16_t kProgressPosition = 808;
constexpr int16_t kShowsProgress = 809;
constexpr auto kPaneProperties =
    withCommonProperties(std::array<int16_t, 13>{449, 494, 802, 810, 404, kPaneText, 250, kProgressLeast,
                                                 kProgressGreatest, kShowsProgress, kProgressPosition, 468, 416});

/// The pane's attributes that the status bar keeps for it as numbers.
constexpr int16_t kPaneAttributes[] = {404, 250, 416, 468};
/// The pane settings that its item answers.
constexpr int16_t kPaneSettings[] = {
    kPaneText, kProgressLeast, kProgressGreatest, kProgressPosition, kShowsProgress, 404, 250, 416, 468};

constexpr int16_t kPaneMethods[] = {group_method::kFindByName, group_method::kFindByNumber, group_method::kFirst,
                                    group_method::kAdd,        group_method::kNext,         group_method::kRemove};
/// The add method takes the new pane's width, or nothing for the usual width; never narrower than the least.
constexpr uint16_t kAddPaneArguments = 0x0100;
constexpr int32_t kUsualPaneWidth = 60;
constexpr int32_t kNarrowestPane = 10;
constexpr TextId kAddPaneDescription{932};

}  // namespace

StatusBarItem::StatusBarItem(LiveWindow* window, int16_t propertyCode)
    : NotationItem(ItemClass::StatusBar, propertyCode, kStatusBarProperties), m_window(window) {}

bool StatusBarItem::sameFields(const NotationItem& other) const {
    return m_window == static_cast<const StatusBarItem&>(other).m_window;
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
    if (first == kPanesGroup) return answerPanesGroup(request, call, result);
    if (first == property::kOwner && second == property::kCanUse && third == 0) return result.setInt(1);
    if (window && answerSetting(window->statusBar(), request, call, result)) return;
    handleCommonRequest(request, call, result);
}

void StatusBarItem::answerPanesGroup(Request request, const CallRecord& call, Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::StatusPane,
                                 .addArguments = kAddPaneArguments,
                                 .supported = kPaneMethods,
                                 .addDescription = kAddPaneDescription};
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, *this, kPanesGroup));
    LiveWindow* window = liveWindow();
    if (!window || !window->statusBar().exists() || group.asked != 0)
        return answerGroupDefaults(*this, defaults, request, call, result);
    LiveStatusBar& bar = window->statusBar();
    auto element = [&](int32_t pane) {
        if (pane < 1 || pane > bar.paneCount()) return answerNone(result);
        auto item = std::make_unique<StatusPaneItem>(window, pane);
        if (group.method == group_method::kFindByNumber) item->setByNumber(true);
        item->setParent(groupParent(call, *this, kPanesGroup));
        answerItem(result, std::move(item));
    };
    const auto member = [&] {
        const auto item = argumentOfClass<StatusPaneItem>(call, 1);
        return item && item->liveWindow() == window ? item->pane() : 0;
    };
    switch (group.method) {
        case group_method::kFindByName:
        case group_method::kFindByNumber: return element(argumentInt(call, 1));
        case group_method::kFirst: return element(1);
        case group_method::kNext: {
            const int32_t pane = member();
            return element(pane > 0 ? pane + 1 : 0);
        }
        case group_method::kAdd: {
            const int32_t width = call.argumentCount() >= 1 ? argumentInt(call, 1) : kUsualPaneWidth;
            return element(bar.addPane(std::max(width, kNarrowestPane)));
        }
        case group_method::kRemove: return answerFlag(result, bar.removePane(member()));
        default: break;
    }
    answerGroupDefaults(*this, defaults, request, call, result);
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

// A pane.

StatusPaneItem::StatusPaneItem(LiveWindow* window, int32_t pane, int16_t propertyCode)
    : NotationItem(ItemClass::StatusPane, propertyCode, kPaneProperties), m_window(window), m_pane(pane) {}

bool StatusPaneItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const StatusPaneItem&>(other);
    return m_window == item.m_window && m_pane == item.m_pane;
}

bool StatusPaneItem::appendSegmentTokens(PathWriter& out) const {
    if (propertyCode() != property::kNone) return NotationItem::appendSegmentTokens(out);
    out.addNumber(SegmentKind::Number, m_pane, flags());
    return true;
}

void StatusPaneItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    LiveWindow* window = liveWindow();
    if (answerNumberAndUse(request, m_pane, result)) return;
    if (third == 0 && second == 0) {
        switch (first) {
            case property::kValue:
                return answerItem(result, window ? std::make_unique<StatusPaneItem>(window, m_pane) : nullptr);
            case property::kName: return result.setText(std::to_string(m_pane));
            case property::kOwner:
                return answerItem(result,
                                  window ? makeItem<PropertyItem>(makeStatusBarItem(*window), kPanesGroup) : nullptr);
            default: break;
        }
    }
    if (window && m_pane > 0 && answerSetting(window->statusBar(), request, call, result)) return;
    handleCommonRequest(request, call, result);
}

bool StatusPaneItem::answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result) const {
    const auto [first, second, third] = request.codes;
    if (third != 0 || !bar.exists() || std::ranges::find(kPaneSettings, first) == std::end(kPaneSettings)) return false;
    switch (second) {
        case property::kValue:
            if (first == kPaneText)
                result.setText(bar.paneText(m_pane));
            else
                result.setInt(paneSettingOf(bar, first));
            return true;
        case property::kAssign: {
            if (call.argumentCount() < 1) return false;
            const bool taken = first == kPaneText ? bar.setPaneText(m_pane, argumentText(call, 1))
                                                  : changePaneSetting(bar, first, argumentInt(call, 1));
            result.setInt(taken ? 1 : 0);
            return true;
        }
        case property::kCanAssign: result.setInt(1); return true;
        default: return false;
    }
}

int32_t StatusPaneItem::paneSettingOf(const LiveStatusBar& bar, int16_t setting) const {
    if (std::ranges::find(kPaneAttributes, setting) != std::end(kPaneAttributes))
        return bar.paneAttribute(m_pane, setting).value_or(0);
    switch (setting) {
        case kProgressLeast: return bar.progressBound(m_pane, false);
        case kProgressGreatest: return bar.progressBound(m_pane, true);
        case kProgressPosition: return bar.progressPosition(m_pane);
        default: return bar.showsProgress(m_pane) ? 1 : 0;
    }
}

bool StatusPaneItem::changePaneSetting(LiveStatusBar& bar, int16_t setting, int32_t value) const {
    if (std::ranges::find(kPaneAttributes, setting) != std::end(kPaneAttributes))
        return bar.setPaneAttribute(m_pane, setting, value);
    switch (setting) {
        case kProgressLeast: return bar.setProgressBound(m_pane, false, value);
        case kProgressGreatest: return bar.setProgressBound(m_pane, true, value);
        case kProgressPosition: return bar.setProgressPosition(m_pane, value);
        default: return bar.setShowsProgress(m_pane, value != 0);
    }
}

std::span<const int16_t> statusBarProperties() {
    return kStatusBarProperties;
}

std::unique_ptr<NotationItem> makeStatusBarItem(LiveWindow& window) {
    return makeItem<StatusBarItem>(makeWindowInstanceItem(window), &window);
}

}  // namespace pardo::paths
