#pragma once

#include <memory>
#include <span>

#include "runtime/library/LibraryClass.h"
#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {

/// A window's property for its status bar.
inline constexpr int16_t kStatusBarProperty = 800;

/// Whose status bar an item stands for: an open window's, or a window class's as the class stores it. Like the
/// window's own item it keeps the window's serial number, so once the window has closed it answers as none.
struct StatusBarOwner {
    LiveWindowRef window;
    ClassRef ref;

    /// A class's status bar is reached only while its library is open.
    bool isClass() const { return ref.library != nullptr; }
    bool operator==(const StatusBarOwner& other) const {
        return window == other.window && ref.library == other.ref.library && ref.number == other.ref.number;
    }
};

/// The status bar of an open window or of a window class.
class StatusBarItem final : public NotationItem {
public:
    explicit StatusBarItem(LiveWindow* window, int16_t propertyCode = kStatusBarProperty);
    explicit StatusBarItem(const ClassRef& ref, int16_t propertyCode = kStatusBarProperty);

    LiveWindow* liveWindow() const { return m_owner.window.get(); }
    const StatusBarOwner& owner() const { return m_owner; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<StatusBarItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    void answerPanesGroup(LiveStatusBar* bar, Request request, const CallRecord& call, Value& result);
    /// Answers the status bar's own settings; false for a request that is none of them.
    bool answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result);
    /// Whether the bar shows (804), its current pane (803, 0 for none), its font (465) or its font size (466).
    static int32_t settingOf(const LiveStatusBar& bar, int16_t setting);
    /// Shows or hides the bar, or gives it a current pane, a font or a font size; false for a value that it refuses.
    static bool changeSetting(LiveStatusBar& bar, int16_t setting, int32_t value);

    StatusBarOwner m_owner;
};

/// A pane of a status bar, by its number from 1.
class StatusPaneItem final : public NotationItem {
public:
    StatusPaneItem(const StatusBarOwner& owner, int32_t pane, int16_t propertyCode = property::kNone);

    LiveWindow* liveWindow() const { return m_owner.window.get(); }
    const StatusBarOwner& owner() const { return m_owner; }
    int32_t pane() const { return m_pane; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<StatusPaneItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    bool appendSegmentTokens(PathWriter& out) const override;

private:
    /// Answers the pane's settings; false for a request that is none of them.
    bool answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result) const;
    /// The pane's progress bounds (806, 807), position (808) or whether it shows progress (809).
    int32_t paneSettingOf(const LiveStatusBar& bar, int16_t setting) const;
    bool changePaneSetting(LiveStatusBar& bar, int16_t setting, int32_t value) const;
    /// The flag-word settings 449, 494, 802 and 810; false for a value that the setting refuses.
    bool answerFlagSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result) const;

    StatusBarOwner m_owner;
    int32_t m_pane = 0;
};

/// The properties of a status bar, for the paths below one before it is resolved.
std::span<const int16_t> statusBarProperties();

/// The status bar of an open window, below its default parent, the window.
std::unique_ptr<NotationItem> makeStatusBarItem(LiveWindow& window);
/// The status bar of a window class, below the class's item.
std::unique_ptr<NotationItem> makeClassStatusBarItem(const ClassRef& ref);

}  // namespace pardo::paths
