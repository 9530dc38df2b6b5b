#pragma once

#include <memory>
#include <span>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {

/// A window's property for its status bar.
inline constexpr int16_t kStatusBarProperty = 800;

/// The status bar of an open window. Like the window's own item it keeps the window's serial number, so once the
/// window has closed it answers as none.
class StatusBarItem final : public NotationItem {
public:
    explicit StatusBarItem(LiveWindow* window, int16_t propertyCode = kStatusBarProperty);

    LiveWindow* liveWindow() const { return m_window.get(); }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<StatusBarItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    void answerPanesGroup(Request request, const CallRecord& call, Value& result);
    /// Answers the status bar's own settings; false for a request that is none of them.
    bool answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result);
    /// Whether the bar shows (804), its current pane (803, 0 for none) or its font size (466).
    static int32_t settingOf(const LiveStatusBar& bar, int16_t setting);
    /// Shows or hides the bar, or gives it a current pane or a font size; false for a value that it refuses.
    static bool changeSetting(LiveStatusBar& bar, int16_t setting, int32_t value);

    LiveWindowRef m_window;
};

/// A pane of an open window's status bar, by its number from 1.
class StatusPaneItem final : public NotationItem {
public:
    StatusPaneItem(LiveWindow* window, int32_t pane, int16_t propertyCode = property::kNone);

    LiveWindow* liveWindow() const { return m_window.get(); }
    int32_t pane() const { return m_pane; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<StatusPaneItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    /// Answers the pane's text and progress; false for a request that is none of them.
    bool answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result) const;
    /// The pane's progress bounds (806, 807), position (808) or whether it shows progress (809).
    int32_t paneSettingOf(const LiveStatusBar& bar, int16_t setting) const;
    bool changePaneSetting(LiveStatusBar& bar, int16_t setting, int32_t value) const;

    LiveWindowRef m_window;
    int32_t m_pane = 0;
};

/// The properties of a status bar, for the paths below one before it is resolved.
std::span<const int16_t> statusBarProperties();

/// The status bar of an open window, below its default parent, the window.
std::unique_ptr<NotationItem> makeStatusBarItem(LiveWindow& window);

}  // namespace pardo::paths
