#pragma once

#include <memory>

#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"

namespace pardo::paths {

/// The root's property for the group of open windows.
inline constexpr int16_t kOpenWindowsGroup = 70;
/// The field groups of an open window: its foreground fields and its background objects.
inline constexpr int16_t kFieldsGroup = 151;
inline constexpr int16_t kBackgroundGroup = 152;

/// An open window as an item names it: a handle and the serial number the window had, so that the item reads no
/// window once that one has closed, nor a later window that took its place.
class LiveWindowRef {
public:
    LiveWindowRef() = default;
    explicit LiveWindowRef(LiveWindow* window);

    /// The window as long as it is live and still the one that had the serial number; else none, and the handle is
    /// let go so that the item stays without a window.
    LiveWindow* get() const;
    /// Whether both name the same live window, or both none.
    bool operator==(const LiveWindowRef& other) const { return get() == other.get() && m_serial == other.m_serial; }

private:
    mutable Handle<LiveWindow> m_window;
    uint32_t m_serial = 0;
};

/// An open window.
class WindowInstanceItem final : public NotationItem {
public:
    explicit WindowInstanceItem(LiveWindow* window, int16_t propertyCode = property::kNone);

    /// The window while it is live; none once it has closed.
    LiveWindow* liveWindow() const { return m_window.get(); }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<WindowInstanceItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    /// Its toolbar (230) and status bar (800) are items of their own.
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;

private:
    /// The window whose toolbar (230) and status bar (800) the item's children are: its own while it is live, else
    /// the open window of the class that the asking method belongs to; null for none.
    LiveWindow* windowOfBars() const;
    /// The field groups 151 and 152: finding, adding and removing the window's fields.
    void windowFieldsGroup(Request request, const CallRecord& call, Value& result);
    /// Adds the field that the creation arguments from `first` describe: a copy of a field item, or a field of a
    /// kind with its measures and options. Its number; 0 for none.
    static int32_t addField(LiveWindow& window, const CallRecord& call, int first, int32_t before);

    LiveWindowRef m_window;
};

/// A field or background object of an open window. It keeps the field's identifier, by which it finds the field
/// again when the window's fields are numbered anew.
class InstanceFieldItem final : public NotationItem {
public:
    InstanceFieldItem(LiveWindow* window, int32_t number, bool background, int16_t propertyCode = property::kNone);
    InstanceFieldItem(const InstanceFieldItem& other);

    LiveWindow* liveWindow() const { return m_window.get(); }
    /// The field's number now, found again by its identifier when the number no longer names it; 0 for none.
    int32_t currentNumber() const;
    bool isBackground() const { return m_background; }
    void setByNumber(bool byNumber) { m_byNumber = byNumber; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<InstanceFieldItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;
    /// Its method (18) is the method of the field's number in the window's class.
    std::unique_ptr<NotationItem> makeChild(int16_t code) const override;

    /// The property that names the field holding this one.
    static constexpr int16_t kContainerProperty = 473;

private:
    /// The method of the field's number in its window's class, below its default parent or none (for this item to
    /// take it as a child); null without a live window or for a number that no method can have.
    std::unique_ptr<NotationItem> fieldMethod(bool withParent) const;
    /// The field, found again by its identifier when its number no longer names it; null for none.
    LiveField* currentField(LiveWindow& window) const;
    /// The field that holds this one (a grid holds its columns), as an object; none for a field on its own.
    void answerContainer(Request request, const CallRecord& call, Value& result);

    LiveWindowRef m_window;
    mutable int32_t m_number = 0;
    int32_t m_identifier = 0;
    bool m_byNumber = false;
    bool m_background = false;
};

/// The root's group of open windows.
std::unique_ptr<NotationItem> makeOpenWindowsGroup();
/// A window's group of foreground fields (151) or of background objects (152).
std::unique_ptr<NotationItem> makeWindowFieldsGroup(LiveWindow& window, bool background);
/// An open window below its default parent, the root's group of open windows.
std::unique_ptr<NotationItem> makeWindowInstanceItem(LiveWindow& window, int16_t propertyCode = property::kNone);
/// A field of an open window below its default parent, the window's field group.
/// The properties of a field of an open window, also of the objects that a grid's panes hold.
std::span<const int16_t> instanceFieldProperties();

std::unique_ptr<NotationItem> makeInstanceFieldItem(LiveWindow& window, int32_t number, bool background);

/// The root's objects that stand for open windows: the window of the scope's class (66), an item of no window while
/// the class has none open; the front window (76), null while no window is open; and the runtime's current field
/// (62), null while there is none. Null for another property.
std::unique_ptr<NotationItem> makeScopeWindowItem(int16_t propertyCode, const ItemScope& scope);
/// Answers the methods of the root's group of open windows.
void answerOpenWindowsGroup(NotationItem& root, Request request, const CallRecord& call, Value& result);

}  // namespace pardo::paths
