#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/foundation/core/Handle.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {

class FieldObject;
class NativeWindow;

namespace live_windows {

/// A field or background object that an open window keeps for the requests that reach it, while it stands for its
/// object.
class WindowMember : public paths::LiveField {
public:
    /// Whether the object is still there.
    virtual bool lasts() const = 0;
};

/// An open window instance as the notation reaches it, while it stays open. It keeps the window's item list from one
/// request to the next, for its fields to answer from their definitions.
class InstanceWindow final : public paths::LiveWindow {
public:
    explicit InstanceWindow(WindowInstance& window);
    ~InstanceWindow() override;
    InstanceWindow(const InstanceWindow&) = delete;
    InstanceWindow& operator=(const InstanceWindow&) = delete;

    /// The window, while it is the one that this was made for and is on show; null once it closed.
    WindowInstance* instance() const {
        WindowInstance* window = m_window.get();
        return window && window->serial() == m_serial && window->nativeWindow() ? window : nullptr;
    }

    bool isLive() const override { return instance() != nullptr; }
    uint32_t serial() const override { return m_serial; }
    Library* library() const override { return instance() ? &instance()->library() : nullptr; }
    int32_t classNumber() const override { return instance() ? instance()->classNumber() : 0; }
    std::string className() const override;

    std::string title() const override { return instance()->classTitle(); }
    void setTitle(std::string_view calculation) override;
    paths::LiveBox box() const override;
    bool setEdge(paths::LiveEdge edge, int32_t value) override;
    /// Our window manager draws the frame of every window instance.
    bool drawsOwnFrame() const override { return false; }
    /// The window's user value is the accept word that drops onto the window are checked against.
    int32_t userValue() const override { return static_cast<int32_t>(instance()->acceptWord()); }
    void setUserValue(int32_t value) override { instance()->setAcceptWord(static_cast<uint32_t>(value)); }
    MemHandle classData() const override;
    const NotationObject* keptMethod() const override { return m_method.get(); }
    void keepMethod(std::unique_ptr<NotationObject> method) override { m_method = std::move(method); }
    int32_t scrollPosition(bool vertical) const override {
        return vertical ? m_open.paneScrollY() : m_open.paneScrollX();
    }
    void scrollTo(bool vertical, int32_t value) override;
    int32_t splitPosition(bool vertical) const override { return m_open.splitPosition(vertical); }
    /// The window's bar that way takes the split and normalises it; true when the window's split value changed.
    bool setSplitPosition(bool vertical, int32_t value) override;
    bool classAttribute(PropertyRequest& request) override;

    paths::LiveStatusBar& statusBar() override { return *m_statusBar; }
    paths::ToolbarPlace toolbarBand() const override;
    int32_t toolbarPosition() const override { return instance()->toolbarPosition(); }
    bool setToolbarPosition(int32_t position) override { return instance()->setToolbarPosition(position); }
    paths::LiveMenuBar& menuBar() override { return *m_menuBar; }
    bool hasMenuBar() const override { return instance()->menuBar() != nullptr; }
    void setMenuBar(bool shown) override;

    std::vector<int32_t> fieldNumbers(bool background) const override;
    paths::LiveField* field(int32_t number) const override;
    int32_t numberOfIdentifier(int32_t identifier) const override;
    bool removeField(int32_t number) override;

    int32_t addField(const NewField& field) override;
    int32_t addCopy(LiveWindow& source, int32_t number, int32_t before) override;
    int32_t addClassField(Library& library, int32_t classNumber, int32_t number, int32_t before) override;
    void classItemAdded(int32_t number) override;

    /// The window's item list with the field's item selected; null when it has no such item. The list is kept from
    /// one request to the next while no library has noted a change.
    ItemList* itemsOf(const FieldObject& field);
    /// A field's definition took a change: the library's copy, which the kept list shares, is marked for writing as
    /// the library marks it.
    void definitionChanged() { m_items->markColumnChanged(kWholeRow); }

private:
    static constexpr int32_t kIdentifierBase = paths::LiveField::kIdentifierBase;
    static constexpr int32_t kFirstBackground = paths::LiveField::kFirstBackground;
    /// The column number that marks a whole row changed.
    static constexpr int kWholeRow = 0;

    static WindowInstance::FieldPlace placeBefore(int32_t before) { return {.position = before, .keep = true}; }

    NativeWindow& native() const { return *instance()->nativeWindow(); }

    /// The window's background objects that lie in no grid, in item order.
    std::vector<int32_t> backgroundNumbers() const;
    /// The background object of that number, when it lies in no grid.
    paths::LiveField* backgroundObject(int32_t number) const;
    bool isBackgroundObject(int32_t number) const;

    /// Shares the class data that the library has loaded, without holding the library: the row outlives a library
    /// that closes first. While it is shared the library keeps its copy loaded, and a library notes a change when it
    /// drops or replaces one.
    void openItems();

    Handle<WindowInstance> m_window;
    /// The window itself, for the members that callers reach only once isLive() has answered true.
    WindowInstance& m_open;
    uint32_t m_serial;
    std::unique_ptr<paths::LiveStatusBar> m_statusBar;
    std::unique_ptr<paths::LiveMenuBar> m_menuBar;
    std::unique_ptr<NotationObject> m_method;
    std::optional<ItemList> m_items;
    uint64_t m_itemsChangeCount = 0;
    /// The item that the kept list has selected for a field. It stays the field's while the field keeps its number
    /// and the list its length, since the window numbers its fields anew whenever one comes or goes.
    struct Selection {
        int32_t identifier = 0;
        int32_t number = 0;
        int count = 0;
        int item = 0;

        bool operator==(const Selection&) const = default;
    };
    Selection m_selection;
    /// The fields that requests reached, while their objects last.
    mutable std::vector<std::unique_ptr<WindowMember>> m_liveFields;
    /// The background objects that requests reached, by identifier; each stands for its item while the window lasts.
    mutable std::unordered_map<int32_t, std::unique_ptr<WindowMember>> m_backgroundObjects;
};

}  // namespace live_windows
}  // namespace pardo
