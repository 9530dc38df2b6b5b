#include "runtime/livewindows/InstanceField.h"

#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fields/FieldColours.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/livewindows/OpenWindowAttributes.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/widgets/attributes/GridPaneMembers.h"
#include "runtime/widgets/attributes/GridRecord.h"

namespace pardo::live_windows {
namespace {

using paths::LiveBox;
using paths::LiveEdge;

/// A foreground field of an open window instance, for one request.
class InstanceField final : public WindowMember {
public:
    InstanceField(InstanceWindow& window, FieldObject& field) : m_window(window), m_field(field), m_lasts(field) {}

    /// Whether the field object is still there.
    bool lasts() const override { return m_lasts.get() == &m_field; }

    int32_t number() const override { return m_field.fieldNumber(); }
    int32_t identifier() const override { return m_field.definition().identifier; }
    std::string name() const override {
        ItemList* items = m_window.itemsOf(m_field);
        if (!items) return {};
        std::string name = items->getItemMethodName(false);
        return name.empty() ? unnamedField(identifier()) : name;
    }
    bool isBackground() const override { return false; }
    bool isOnShow() const override { return true; }

    LiveBox box() const override { return boxOf(m_field.rect(), 0); }
    bool setEdge(LiveEdge edge, int32_t value) override {
        const std::optional<ScreenRect> rect = withEdge(m_field.rect(), edge, value);
        if (!rect) return false;
        m_field.setRect(*rect);
        storeEdge(edge, value);
        return true;
    }
    bool isVisible() const override { return m_field.isShown(); }
    void setVisible(bool shown) override { m_field.setVisible(shown); }
    bool isEnabled() const override { return !m_field.isDisabled(); }
    void setEnabled(bool enabled) override { m_field.setDisabled(!enabled); }
    bool isCurrent() const override { return pardo::currentField() == &m_field; }
    /// The field's user value is its accept word, which drops onto it are checked against.
    int32_t userValue() const override { return static_cast<int32_t>(m_field.acceptWord()); }
    void setUserValue(int32_t value) override { m_field.setAcceptWord(static_cast<uint32_t>(value)); }
    int32_t dragKind() const override { return static_cast<int32_t>(m_field.dragMode()); }
    bool setDragKind(int32_t kind) override { return m_field.setDragMode(static_cast<DragKind>(kind)); }
    bool definitionAttribute(PropertyRequest& request) override {
        if (request.property == kNameProperty && request.access == PropertyRequest::Access::Assign)
            return assignName(request);
        ItemList* items = m_window.itemsOf(m_field);
        if (!items || !openWindowAttribute(*items, request)) return false;
        if (!takenAssignment(request)) return true;
        m_window.definitionChanged();
        const ColourValue colour = colourOfNumber(request.argument->getInt());
        if (request.property == kFrameColour) {
            m_field.setFrameColour(colour);
        } else if (request.property == kTextColour) {
            m_field.setTextColour(colour, true);
        } else if (!m_window.instance()->showFieldChange(number(), request.property)) {
            m_window.instance()->recreateField(number());
        }
        return true;
    }

    std::vector<PaneMember> paneMembers(bool background, int pane) override {
        std::vector<PaneMember> found;
        withPane(background, pane, [&](GridPaneMembers& members, ItemList& items) {
            for (std::optional<int> item = members.first(); item; item = members.after(*item)) {
                items.selectItem(*item);
                found.push_back({*item, items.itemIdent()});
            }
        });
        return found;
    }
    int32_t addPaneMember(int pane, int32_t before, int16_t kind, const LiveBox& box) override {
        const bool background = item_kind::isBackground(kind);
        int32_t top = 0;
        if (kind == item_kind::kGrid ||
            !withPane(background, pane,
                      [&](GridPaneMembers& members, ItemList&) { top = box.top + members.start(); }) ||
            top > GridLayout::kLongestPosition)
            return 0;
        WindowInstance& window = *m_window.instance();
        const int32_t grid = identifier();
        const int32_t added =
            window.addFieldOfKind(kind, ScreenRect::ofSize(box.left, top, box.width, box.height),
                                  {.position = before, .keep = true}, {.order = m_window.numberOfIdentifier(grid)});
        if (added == 0) return 0;
        // A background object takes its grid here; a field took it as it was made.
        ItemList items(window);
        if (!items.selectItem(added)) return 0;
        items.setItemOrder(m_window.numberOfIdentifier(grid));
        const int32_t identity = items.itemIdent();
        refreshGrid(grid);
        return identity;
    }
    bool removePaneMember(int32_t identity) override {
        const std::optional<int32_t> number = memberNumber(identity);
        if (!number) return false;
        const int32_t grid = identifier();
        m_window.instance()->removeField(*number);
        refreshGrid(grid);
        return true;
    }
    bool memberAttribute(int32_t identity, PropertyRequest& request) override {
        if (!memberNumber(identity)) return false;
        const int32_t grid = identifier();
        ItemList items(*m_window.instance());
        if (!items.selectItemByIdent(identity) || !fieldDefinitionAttribute(items, request)) return false;
        if (takenAssignment(request)) {
            m_window.definitionChanged();
            refreshGrid(grid);
        }
        return true;
    }
    std::optional<GridLayout> gridLayout() override {
        ItemList* items = gridItems();
        return items ? readGridLayout(*items) : std::nullopt;
    }
    bool setGridLayout(const GridLayout& layout) override {
        ItemList* items = gridItems();
        if (!items) return false;
        writeGridLayout(*items, layout);
        m_window.definitionChanged();
        refreshGrid(identifier());
        return true;
    }

private:
    static constexpr int32_t kNameProperty = 1;

    /// A new name is told to those that refer to the field, which only a list lent by the library does.
    [[gnu::noinline]] bool assignName(PropertyRequest& request) {
        ItemList items(*m_window.instance());
        return items.selectItemByIdent(identifier()) && fieldDefinitionAttribute(items, request);
    }

    /// The field's item takes the edge as well, so that the field keeps it when it is made again from its item.
    void storeEdge(LiveEdge edge, int32_t value) {
        ItemList* items = m_window.itemsOf(m_field);
        if (!items) return;
        const Value argument = Value::ofInt(value);
        Value result;
        PropertyRequest request{static_cast<int32_t>(edge), PropertyRequest::Access::Assign, &argument, &result};
        if (fieldDefinitionAttribute(*items, request) && takenAssignment(request)) m_window.definitionChanged();
    }
    static constexpr int32_t kFrameColour = 720;
    static constexpr int32_t kTextColour = 721;

    /// The window's items with this grid selected; null for a field that is no grid.
    ItemList* gridItems() {
        ItemList* items = m_window.itemsOf(m_field);
        return items && items->itemKind() == item_kind::kGrid ? items : nullptr;
    }
    /// Runs `use` on the members of one of the grid's panes; false when the field is no grid or its layout cannot
    /// be read.
    template <class Use>
    bool withPane(bool background, int pane, Use use) {
        ItemList* items = gridItems();
        const std::optional<GridLayout> layout = items ? readGridLayout(*items) : std::nullopt;
        if (!layout || !layout->isUsable() || pane < 1 || pane > GridPaneMembers::kPanes) return false;
        GridPaneMembers members(*items, *layout, background, pane);
        use(members, *items);
        items->selectItemByIdent(identifier());
        return true;
    }
    std::optional<int16_t> paneMemberKind(int32_t number) override {
        if (!isPaneMember(number)) return std::nullopt;
        ItemList* items = gridItems();
        if (!items) return std::nullopt;
        items->selectItem(number);
        const int16_t kind = items->itemKind();
        items->selectItemByIdent(identifier());
        return kind;
    }
    int32_t paneFieldShowing(const ItemRef& item) override {
        const auto* grid = dynamic_cast<const GridField*>(&m_field);
        for (size_t c = 0; grid && c < grid->columnCount(); ++c)
            if (const FieldDefinition& column = grid->columnDefinition(c);
                !column.value.isEmpty() && column.value.sameItem(item))
                return column.number;
        return 0;
    }
    bool elementAttribute(int32_t number, int32_t line, int16_t attribute, Value& value) override {
        auto* grid = dynamic_cast<GridField*>(&m_field);
        const Value* found = grid ? grid->elementAttribute(number, line, attribute) : nullptr;
        if (!found) return false;
        value = *found;
        return true;
    }
    bool isGrid() const override { return dynamic_cast<const GridField*>(&m_field) != nullptr; }
    bool dropLineSettings(int32_t memberIdentifier, int32_t line) override {
        auto* grid = dynamic_cast<GridField*>(&m_field);
        if (!grid) return false;
        const std::optional<int32_t> member =
            memberIdentifier == 0 ? std::optional<int32_t>(0) : memberNumber(memberIdentifier);
        if (!member) return false;
        grid->dropElementSettings(*member, line);
        return true;
    }
    void setElementAttribute(int32_t number, int32_t line, int16_t attribute, const Value& value) override {
        if (auto* grid = dynamic_cast<GridField*>(&m_field)) grid->setElementAttribute(number, line, attribute, value);
    }

    /// The number in the class of an object of one of the grid's panes; nothing for any other.
    std::optional<int32_t> memberNumber(int32_t identity) {
        for (const bool background : {false, true})
            for (int pane = 1; pane <= GridPaneMembers::kPanes; ++pane)
                for (const PaneMember& member : paneMembers(background, pane))
                    if (member.identifier == identity) return member.number;
        return std::nullopt;
    }
    bool isPaneMember(int32_t number) {
        for (const bool background : {false, true})
            for (int pane = 1; pane <= GridPaneMembers::kPanes; ++pane)
                for (const PaneMember& member : paneMembers(background, pane))
                    if (member.number == number) return true;
        return false;
    }
    /// The grid's object is made again from its definition, found by its identifier since numbers may have moved.
    /// This field object is gone afterwards.
    void refreshGrid(int32_t identifier) {
        if (const int32_t grid = m_window.numberOfIdentifier(identifier)) m_window.instance()->recreateField(grid);
    }

    InstanceWindow& m_window;
    FieldObject& m_field;
    Handle<FieldObject> m_lasts;
};

}  // namespace

std::unique_ptr<WindowMember> makeInstanceField(InstanceWindow& window, FieldObject& field) {
    return std::make_unique<InstanceField>(window, field);
}

}  // namespace pardo::live_windows
