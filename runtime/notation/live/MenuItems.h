#pragma once

#include <memory>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {

/// A window's group of the menus in its own menu bar.
inline constexpr int16_t kWindowMenusGroup = 111;

/// A menu of an open window's menu bar. It keeps the menu's key and looks the menu's place up on every request, so
/// it names the menu wherever the bar has moved it, and nothing once the bar has let it go.
class WindowMenuItem final : public NotationItem {
public:
    WindowMenuItem(LiveWindow* window, const LiveMenuKey& key, int16_t propertyCode = property::kNone);

    LiveWindow* liveWindow() const { return m_window.get(); }
    const LiveMenuKey& key() const { return m_key; }
    /// Its place in the bar now; 0 when the bar lacks it or the window has closed.
    int32_t place() const;

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<WindowMenuItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    /// Answers the menu's title (400) and whether it is enabled (506); false for a request that is neither.
    bool answerSetting(LiveMenuBar& bar, int32_t place, Request request, const CallRecord& call, Value& result) const;
    /// The class item (20) or library item (21) of the menu's class; none for a standard menu.
    void answerClass(int16_t property, Value& result) const;

    LiveWindowRef m_window;
    LiveMenuKey m_key;
};

/// Answers the methods of a window's group of menus (111) for the window's item.
void answerWindowMenusGroup(NotationItem& owner, LiveWindow* window, Request request, const CallRecord& call,
                            Value& result);

}  // namespace pardo::paths
