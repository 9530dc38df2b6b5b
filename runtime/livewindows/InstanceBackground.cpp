#include "runtime/livewindows/InstanceBackground.h"

#include "runtime/livewindows/OpenWindowAttributes.h"
#include "runtime/windows/WindowCommands.h"

namespace pardo::live_windows {
namespace {

using paths::LiveBox;
using paths::LiveEdge;

/// A background object of an open window instance. It has no object of its own: it answers from its item in the
/// window's class, and a change shows when the window draws its background again.
class InstanceBackground final : public WindowMember {
public:
    InstanceBackground(InstanceWindow& window, int32_t identifier) : m_window(window), m_identifier(identifier) {}

    /// Whether the window's class still has the object.
    bool lasts() const override { return number() != 0; }

    int32_t number() const override { return m_window.numberOfIdentifier(m_identifier); }
    int32_t identifier() const override { return m_identifier; }
    std::string name() const override { return unnamedField(m_identifier); }
    bool isBackground() const override { return true; }
    bool isOnShow() const override { return false; }

    LiveBox box() const override {
        ItemList items(*m_window.instance());
        ItemDescriptor d;
        if (items.selectItemByIdent(m_identifier)) items.describeItem(d, false);
        return {d.top, d.left, d.height, d.width};
    }
    bool setEdge(LiveEdge edge, int32_t value) override {
        ItemList items(*m_window.instance());
        if (!items.selectItemByIdent(m_identifier)) return false;
        // A line may run back from its start; every other object keeps a positive size.
        const bool lineWidth = edge == LiveEdge::Width && items.isKind22();
        if (value <= 0 && (edge == LiveEdge::Height || edge == LiveEdge::Width) && !lineWidth) return false;
        const Value argument = Value::ofInt(value);
        Value result;
        PropertyRequest request{static_cast<int32_t>(edge), PropertyRequest::Access::Assign, &argument, &result};
        return definitionAttribute(request) && result.getInt() == 1;
    }
    bool isVisible() const override { return true; }
    void setVisible(bool) override {}
    bool isEnabled() const override { return false; }
    void setEnabled(bool) override {}
    bool isCurrent() const override { return false; }
    int32_t userValue() const override { return 0; }
    void setUserValue(int32_t) override {}
    int32_t dragKind() const override { return 0; }
    bool setDragKind(int32_t) override { return false; }
    bool definitionAttribute(PropertyRequest& request) override {
        WindowInstance& window = *m_window.instance();
        ItemList items(window);
        if (!items.selectItemByIdent(m_identifier)) return false;
        const ScreenRect before = areaOf(items);
        if (!openWindowAttribute(items, request)) return false;
        if (takenAssignment(request)) {
            window.invalidateRectInPanes(before);
            window.showClassItem(items.currentItem());
        }
        return true;
    }

    // A background object is no grid.
    std::vector<PaneMember> paneMembers(bool, int) override { return {}; }
    int32_t addPaneMember(int, int32_t, int16_t, const LiveBox&) override { return 0; }
    bool removePaneMember(int32_t) override { return false; }
    bool memberAttribute(int32_t, PropertyRequest&) override { return false; }
    std::optional<GridLayout> gridLayout() override { return std::nullopt; }
    bool setGridLayout(const GridLayout&) override { return false; }
    bool isGrid() const override { return false; }
    bool dropLineSettings(int32_t, int32_t) override { return false; }
    std::optional<int16_t> paneMemberKind(int32_t) override { return std::nullopt; }
    int32_t paneFieldShowing(const ItemRef&) override { return 0; }
    bool elementAttribute(int32_t, int32_t, int16_t, Value&) override { return false; }
    void setElementAttribute(int32_t, int32_t, int16_t, const Value&) override {}

private:
    /// Where the list's current item draws.
    static ScreenRect areaOf(ItemList& items) {
        ItemDescriptor d;
        items.describeItem(d, false);
        return BackgroundItem::of(items, d).rect;
    }

    InstanceWindow& m_window;
    int32_t m_identifier;
};

}  // namespace

std::unique_ptr<WindowMember> makeInstanceBackground(InstanceWindow& window, int32_t identifier) {
    return std::make_unique<InstanceBackground>(window, identifier);
}

}  // namespace pardo::live_windows
