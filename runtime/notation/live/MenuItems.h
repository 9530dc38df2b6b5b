#pragma once

#include <memory>

#include "runtime/library/LibraryClass.h"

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

/// A line of a window class's menu list, by its position from 1. It answers only while the class has a list and the
/// position lies within it.
class ClassMenuItem final : public NotationItem {
public:
    ClassMenuItem(const ClassRef& ref, int32_t position, int16_t propertyCode = property::kNone);

    const ClassRef& ref() const { return m_ref; }
    int32_t position() const { return m_position; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<ClassMenuItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    ClassRef m_ref;
    int32_t m_position = 0;
};

/// Answers the methods of a window class's group of the menus in its menu list (111) for the class's item.
void answerClassMenusGroup(NotationItem& owner, const ClassRef& ref, Request request, const CallRecord& call,
                           Value& result);

/// Answers the methods of a window's group of menus (111) for the window's item.
void answerWindowMenusGroup(NotationItem& owner, LiveWindow* window, Request request, const CallRecord& call,
                            Value& result);

}  // namespace pardo::paths
