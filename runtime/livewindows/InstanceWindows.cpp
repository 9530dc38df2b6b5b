#include "runtime/livewindows/InstanceWindows.h"

#include <algorithm>
#include <string>

#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/MenuBarField.h"
#include "runtime/fieldkinds/StatusBarField.h"
#include "runtime/fields/FieldColours.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/system/AttrValue.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/shell/toolbars/ToolbarBand.h"
#include "runtime/widgets/attributes/ClassAttributes.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/widgets/attributes/GridPaneMembers.h"
#include "runtime/widgets/attributes/GridRecord.h"
#include "runtime/windows/WindowCommands.h"
#include "runtime/windows/WindowInstance.h"
#include "runtime/windows/WindowMenus.h"

namespace pardo {
namespace {

using paths::LiveBox;
using paths::LiveEdge;

LiveBox boxOf(const ScreenRect& rect, int topOffset) {
    return {rect.top - topOffset, rect.left, rect.height(), rect.width()};
}

/// The rectangle with one edge moved: top and left keep the size, height and width keep the top left corner. None
/// when the size would not be positive.
std::optional<ScreenRect> withEdge(ScreenRect rect, LiveEdge edge, int value) {
    switch (edge) {
        case LiveEdge::Top: return ScreenRect::ofSize(rect.left, value, rect.width(), rect.height());
        case LiveEdge::Left: return ScreenRect::ofSize(value, rect.top, rect.width(), rect.height());
        case LiveEdge::Height:
            if (value <= 0) return std::nullopt;
            return ScreenRect::ofSize(rect.left, rect.top, rect.width(), value);
        case LiveEdge::Width:
            if (value <= 0) return std::nullopt;
            return ScreenRect::ofSize(rect.left, rect.top, value, rect.height());
    }
    return std::nullopt;
}

/// An assignment that the definition took: it answers 1.
bool takenAssignment(const PropertyRequest& request) {
    return request.access == PropertyRequest::Access::Assign && request.result->getInt() == 1;
}

/// The window takes its class's colours and pattern again and shows them.
void takeClassColours(WindowInstance& window, ItemList& items) {
    if (const Rgb fore = items.getClassColour(false); fore != AttrValue::kNoColour) window.setForeground(fore, 0);
    if (const Rgb back = items.getClassColour(true); back != AttrValue::kNoColour)
        window.setBackground(back, items.getClassWord13());
    window.invalidate(true, true);
}

/// The attribute kind of a field's colour property; none for any other property.
std::optional<AttrValue::Kind> colourKindOf(int32_t property) {
    switch (property) {
        case 416: return AttrValue::Kind::BackColour;
        case 464: return AttrValue::Kind::ForeColour;
        case 720: return AttrValue::Kind::Colour12;
        case 721: return AttrValue::Kind::Colour13;
        default: return std::nullopt;
    }
}

/// A field of an open window takes a palette colour, a system colour or its default colour, which a class's item
/// refuses; any other number is refused. True when the request was a colour assignment that this answered.
bool assignOpenFieldColour(ItemList& items, PropertyRequest& request) {
    constexpr int32_t kLastPaletteColour = 272, kLastSystemColour = 2016;
    const std::optional<AttrValue::Kind> kind = colourKindOf(request.property);
    if (!kind || request.access != PropertyRequest::Access::Assign) return false;
    const int32_t number = request.argument->getInt();
    const bool palette = number >= 0 && number <= kLastPaletteColour;
    const bool system = number >= field_colour::kFirstSystem && number <= kLastSystemColour;
    if (palette || system) return false;
    request.result->setInt(0);
    if (number != field_colour::kDefault) return true;
    Value applies;
    PropertyRequest asked{request.property, PropertyRequest::Access::CanAssign, nullptr, &applies};
    if (!fieldDefinitionAttribute(items, asked) || applies.getInt() != 1) return true;
    // The definition keeps a colour number as its slot, one below it.
    items.setStyleAttribute(AttrValue(*kind, static_cast<uint32_t>(number - 1)));
    request.result->setInt(1);
    return true;
}

/// A definition's attribute as an open window's field or background object answers it.
bool openWindowAttribute(ItemList& items, PropertyRequest& request) {
    return assignOpenFieldColour(items, request) || fieldDefinitionAttribute(items, request);
}

/// A class's attribute as an open window of the class answers it. The window numbers its background patterns from
/// 0 to 15, where its class numbers them from 1; the last reads as the first.
bool openWindowClassAttribute(ItemList& items, PropertyRequest& request) {
    constexpr int32_t kBackgroundPattern = 417, kLastPattern = 15;
    // The class's style and options show what the window was made with: an open window only reads them.
    constexpr int32_t kReadOnly[] = {405, 406, 407, 408, 409, 410, 424, 426};
    if (std::ranges::find(kReadOnly, request.property) != std::end(kReadOnly)) {
        if (request.access == PropertyRequest::Access::Assign) return false;
        if (request.access == PropertyRequest::Access::CanAssign) {
            request.result->setInt(0);
            return true;
        }
    }
    if (request.property != kBackgroundPattern) return classDefinitionAttribute(items, request);
    if (request.access == PropertyRequest::Access::Assign) {
        const int32_t pattern = request.argument->getInt();
        if (pattern < 0 || pattern > kLastPattern) {
            request.result->setInt(0);
            return true;
        }
        const Value fromOne = Value::ofInt(pattern + 1);
        PropertyRequest counted = request;
        counted.argument = &fromOne;
        return classDefinitionAttribute(items, counted);
    }
    if (!classDefinitionAttribute(items, request)) return false;
    if (request.access == PropertyRequest::Access::Read) request.result->setInt(request.result->getInt() - 1);
    return true;
}

/// The name of a field or background object without one: made from its identifier.
std::string unnamedField(int32_t identifier) {
    return "Field" + std::to_string(identifier - paths::LiveField::kIdentifierBase);
}

/// The top of the main window's work area: its client area less the docked toolbars.
int workAreaTop() {
    return toolbarManager().excludeDocks(Service<ToolbarHost>::get().workArea()).top;
}

}  // namespace

/// An open window instance, while it stays open.
class InstanceWindows::Window final : public paths::LiveWindow {
public:
    explicit Window(WindowInstance& window)
        : m_window(window), m_open(window), m_serial(window.serial()), m_statusBar(window), m_menuBar(window) {}

    WindowInstance* instance() const {
        WindowInstance* window = m_window.get();
        return window && window->serial() == m_serial && window->nativeWindow() ? window : nullptr;
    }

    bool isLive() const override { return instance() != nullptr; }
    uint32_t serial() const override { return m_serial; }
    Library* library() const override { return instance() ? &instance()->library() : nullptr; }
    int32_t classNumber() const override { return instance() ? instance()->classNumber() : 0; }
    std::string className() const override {
        WindowInstance* window = instance();
        if (!window) return {};
        return std::string(window->library().className(window->classNumber()).view());
    }

    std::string title() const override { return instance()->classTitle(); }
    void setTitle(std::string_view calculation) override {
        WindowInstance& window = *instance();
        window.setTitle(calculation, calculation);
        window.setTitle(calculation, window.evaluatedTitle());
    }
    LiveBox box() const override { return boxOf(native().getRect(), workAreaTop()); }
    bool setEdge(LiveEdge edge, int32_t value) override {
        const int top = workAreaTop();
        if (drawsOwnFrame() && (edge == LiveEdge::Height || edge == LiveEdge::Width)) return true;
        ScreenRect frame = native().getRect();
        frame.top -= top;
        frame.bottom -= top;
        std::optional<ScreenRect> moved = withEdge(frame, edge, value);
        if (!moved) return false;
        moved->top += top;
        moved->bottom += top;
        native().moveRepaint(*moved, true);
        return true;
    }
    /// Our window manager draws the frame of every window instance.
    bool drawsOwnFrame() const override { return false; }
    /// The window's user value is the accept word that drops onto the window are checked against.
    int32_t userValue() const override { return static_cast<int32_t>(instance()->acceptWord()); }
    void setUserValue(int32_t value) override { instance()->setAcceptWord(static_cast<uint32_t>(value)); }
    MemHandle classData() const override {
        ItemList items(m_open);
        return items.hasRow() ? items.packedRow() : MemHandle();
    }
    const NotationObject* keptMethod() const override { return m_method.get(); }
    void keepMethod(std::unique_ptr<NotationObject> method) override { m_method = std::move(method); }
    int32_t scrollPosition(bool vertical) const override {
        return vertical ? m_open.paneScrollY() : m_open.paneScrollX();
    }
    void scrollTo(bool vertical, int32_t value) override {
        for (const auto& pane : m_open.panes())
            m_open.scrollPaneTo(*pane, vertical ? pane->column : value, vertical ? value : pane->row);
    }
    int32_t splitPosition(bool vertical) const override { return m_open.splitPosition(vertical); }
    /// The window's bar that way takes the split and normalises it; true when the window's split value changed.
    bool setSplitPosition(bool vertical, int32_t value) override {
        PaneScrollBars* bars = m_open.scrollBars();
        if (!bars) return false;
        const int32_t before = m_open.splitPosition(vertical);
        if (value < 0 && before > 0) {
            int32_t atStart = 0;
            bars->setSplit(vertical, atStart);
        }
        bars->setSplit(vertical, value);
        return m_open.splitPosition(vertical) != before;
    }
    bool classAttribute(PropertyRequest& request) override {
        WindowInstance& window = *instance();
        ItemList items(window);
        if (!openWindowClassAttribute(items, request)) return false;
        if (takenAssignment(request)) takeClassColours(window, items);
        return true;
    }

    paths::LiveStatusBar& statusBar() override { return m_statusBar; }
    paths::ToolbarPlace toolbarBand() const override {
        ToolbarBand* band = instance() ? instance()->toolbarBand() : nullptr;
        if (!band) return {};
        return {.container = band->toolbar().container(), .number = band->toolbar().number(), .window = m_serial};
    }
    int32_t toolbarPosition() const override { return instance()->toolbarPosition(); }
    bool setToolbarPosition(int32_t position) override { return instance()->setToolbarPosition(position); }
    paths::LiveMenuBar& menuBar() override { return m_menuBar; }
    bool hasMenuBar() const override { return instance()->menuBar() != nullptr; }
    void setMenuBar(bool shown) override {
        if (shown)
            m_open.addMenuBar();
        else
            m_open.removeMenuBar();
    }

    std::vector<int32_t> fieldNumbers(bool background) const override {
        std::vector<int32_t> numbers;
        if (background) return backgroundNumbers();
        for (FieldObject* field : instance()->fields())
            if (field->containerNumber() == 0) numbers.push_back(field->fieldNumber());
        std::ranges::sort(numbers);
        return numbers;
    }
    paths::LiveField* field(int32_t number) const override;
    int32_t numberOfIdentifier(int32_t identifier) const override {
        for (FieldObject* field : instance()->fields())
            if (field->definition().identifier == identifier) return field->fieldNumber();
        ItemList items(m_open);
        const bool found = items.selectItemByIdent(identifier) && items.isBackgroundKind();
        return found ? items.currentItem() : 0;
    }
    bool removeField(int32_t number) override {
        WindowInstance& window = *instance();
        if (number >= kFirstBackground) {
            if (!isBackgroundObject(number)) return false;
            window.removeField(number);
            return true;
        }
        FieldObject* field = number >= 1 && number < kIdentifierBase ? window.findField(number) : nullptr;
        if (!field || field->containerNumber() != 0) return false;
        window.removeField(number);
        return true;
    }

    int32_t addField(const NewField& field) override {
        const ScreenRect rect = ScreenRect::ofSize(field.box.left, field.box.top, field.box.width, field.box.height);
        return instance()->addFieldOfKind(field.kind, rect, placeBefore(field.before),
                                          {.flagB = field.optionB, .flagA = field.optionA});
    }
    int32_t addCopy(LiveWindow& source, int32_t number, int32_t before) override {
        auto* window = dynamic_cast<Window*>(&source);
        WindowInstance* from = window ? window->instance() : nullptr;
        if (!from || !from->findField(number)) return 0;
        return instance()->copyFieldFrom(*from, number, placeBefore(before), true);
    }

    int32_t addClassField(Library& library, int32_t classNumber, int32_t number, int32_t before) override {
        return instance()->addClassField(library, classNumber, number, placeBefore(before), true);
    }
    void classItemAdded(int32_t number) override {
        if (WindowInstance* window = instance()) window->showClassItem(number);
    }

    /// The window's item list with the field's item selected; null when it has no such item. The list is kept from
    /// one request to the next while no library has noted a change.
    ItemList* itemsOf(const FieldObject& field) {
        if (!m_items || m_itemsChangeCount != item_places::changeCount()) openItems();
        ItemList& items = *m_items;
        const Selection now{field.definition().identifier, field.fieldNumber(), items.foregroundCount(),
                            items.currentItem()};
        if (now == m_selection) return &items;
        m_selection = {};
        if (!items.selectItemByIdent(now.identifier)) return nullptr;
        m_selection = now;
        m_selection.item = items.currentItem();
        return &items;
    }
    /// A field's definition took a change: the library's copy, which the kept list shares, is marked for writing as
    /// the library marks it.
    void definitionChanged() { m_items->markColumnChanged(kWholeRow); }

private:
    /// The status bar band of a window instance.
    class StatusBar final : public paths::LiveStatusBar {
    public:
        explicit StatusBar(WindowInstance& window) : m_window(window) {}

        bool exists() const override { return m_window.statusBar() != nullptr; }
        bool isShown() const override { return m_window.showsStatusBar(); }
        void setShown(bool shown) override {
            if (shown)
                m_window.showStatusBar();
            else
                m_window.hideStatusBar();
        }
        int32_t paneCount() const override {
            const StatusBarField* bar = m_window.statusBar();
            return bar ? bar->paneCount() : 0;
        }
        int32_t currentPane() const override {
            const StatusBarField* bar = m_window.statusBar();
            return bar ? bar->currentPane() : 0;
        }
        bool setCurrentPane(int32_t pane) override {
            StatusBarField* bar = m_window.statusBar();
            return bar && bar->setCurrentPane(pane);
        }
        int32_t addPane(int32_t width) override {
            StatusBarField* bar = m_window.statusBar();
            if (!bar || bar->paneCount() >= kMostPanes) return 0;
            const int32_t pane = bar->paneCount() + 1;
            bar->setPaneCount(pane);
            bar->setPaneWidth(pane, width, true);
            return pane;
        }
        bool removePane(int32_t pane) override {
            StatusBarField* bar = m_window.statusBar();
            return bar && bar->removePane(pane);
        }
        std::string paneText(int32_t pane) const override {
            const StatusBarField* bar = m_window.statusBar();
            return bar ? bar->paneText(pane) : std::string();
        }
        bool setPaneText(int32_t pane, std::string_view text) override {
            StatusBarField* bar = m_window.statusBar();
            return bar && bar->setPaneText(pane, text, true);
        }
        bool showsProgress(int32_t pane) const override {
            const StatusBarField* bar = m_window.statusBar();
            return bar && bar->showsProgress(pane);
        }
        bool setShowsProgress(int32_t pane, bool on) override {
            StatusBarField* bar = m_window.statusBar();
            if (!bar || pane < 1 || pane > bar->paneCount()) return false;
            if (bar->showsProgress(pane) == on) return true;
            if (on) bar->setProgressRange(pane, kProgressLeast, kProgressGreatest, false);
            return bar->setShowsProgress(pane, on, true);
        }
        int32_t progressBound(int32_t pane, bool greatest) const override {
            const StatusBarField* bar = m_window.statusBar();
            if (!bar) return 0;
            return greatest ? bar->progressGreatest(pane) : bar->progressLeast(pane);
        }
        bool setProgressBound(int32_t pane, bool greatest, int32_t value) override {
            StatusBarField* bar = m_window.statusBar();
            if (!bar) return false;
            const int32_t least = greatest ? bar->progressLeast(pane) : value;
            const int32_t most = greatest ? value : bar->progressGreatest(pane);
            return bar->setProgressRange(pane, least, most, false);
        }
        int32_t progressPosition(int32_t pane) const override {
            const StatusBarField* bar = m_window.statusBar();
            return bar ? bar->progressPosition(pane) : 0;
        }
        bool setProgressPosition(int32_t pane, int32_t position) override {
            StatusBarField* bar = m_window.statusBar();
            return bar && bar->setProgressPosition(pane, position, true);
        }
        int32_t fontSize() const override {
            const StatusBarField* bar = m_window.statusBar();
            return bar ? bar->attributes().font.size : 0;
        }
        bool setFontSize(int32_t points) override {
            const StatusBarField* bar = m_window.statusBar();
            if (!bar) return false;
            FontSpec font = bar->attributes().font;
            font.size = static_cast<uint8_t>(points);
            m_window.setStatusBarFont(font);
            return true;
        }
        FontRecord font() const override {
            const StatusBarField* bar = m_window.statusBar();
            if (!bar) return {};
            const FontSpec& font = bar->attributes().font;
            return {.name = std::string(font.faceName()), .size = font.size};
        }
        bool setFont(const FontRecord& record) override {
            const StatusBarField* bar = m_window.statusBar();
            if (!bar) return false;
            FontSpec font = bar->attributes().font;
            setFontSpec(font, record.name, record.size != 0 ? record.size : font.size, font.pitchAndFamily,
                        font.charset, font.extraLeading);
            m_window.setStatusBarFont(font);
            return true;
        }
        std::optional<uint32_t> paneFlags(int32_t pane) const override {
            const StatusBarField* bar = m_window.statusBar();
            if (!bar || pane < 1 || pane > bar->paneCount()) return std::nullopt;
            return bar->paneFlags(pane);
        }
        bool setPaneFlags(int32_t pane, uint32_t flags) override {
            StatusBarField* bar = m_window.statusBar();
            return bar && bar->setPaneFlags(pane, flags, true);
        }

        std::optional<int32_t> paneAttribute(int32_t pane, int16_t property) const override {
            const StatusBarField* bar = m_window.statusBar();
            if (!bar || pane < 1 || pane > bar->paneCount()) return std::nullopt;
            switch (property) {
                case kPaneWidth: return bar->paneWidth(pane);
                case kPaneIcon: return bar->paneIcon(pane);
                case kPaneColour: return bar->paneColour(pane);
                case kPaneAlignment:
                    return alignmentNumber(static_cast<StatusBarField::Alignment>(bar->paneAlignment(pane)));
                default: return std::nullopt;
            }
        }
        bool setPaneAttribute(int32_t pane, int16_t property, int32_t value) override {
            StatusBarField* bar = m_window.statusBar();
            if (!bar || pane < 1 || pane > bar->paneCount()) return false;
            // A progress pane draws its bar anew as its position moves; its other settings wait for that.
            const bool redraw = !bar->showsProgress(pane);
            switch (property) {
                case kPaneWidth: return value >= kNarrowestPane && bar->setPaneWidth(pane, value, true);
                case kPaneIcon: return bar->setPaneIcon(pane, value, redraw);
                case kPaneColour: return bar->setPaneColour(pane, value, redraw);
                case kPaneAlignment: return bar->setPaneAlignment(pane, alignmentOf(value), redraw);
                default: return false;
            }
        }

    private:
        static constexpr int32_t kMostPanes = 20;
        static constexpr int32_t kNarrowestPane = 10;
        static constexpr int16_t kPaneWidth = 404, kPaneIcon = 250, kPaneColour = 416, kPaneAlignment = 468;
        /// Methods number the alignments 0 left, 1 right and any other centred.
        static constexpr int32_t kLeftNumber = 0, kRightNumber = 1, kCentredNumber = 2;

        static StatusBarField::Alignment alignmentOf(int32_t number) {
            if (number == kLeftNumber) return StatusBarField::Alignment::Left;
            return number == kRightNumber ? StatusBarField::Alignment::Right : StatusBarField::Alignment::Centre;
        }
        static int32_t alignmentNumber(StatusBarField::Alignment alignment) {
            switch (alignment) {
                case StatusBarField::Alignment::Left: return kLeftNumber;
                case StatusBarField::Alignment::Right: return kRightNumber;
                default: return kCentredNumber;
            }
        }
        /// The range that a pane's progress takes when it starts to show progress.
        static constexpr int32_t kProgressLeast = 0;
        static constexpr int32_t kProgressGreatest = 100;

        WindowInstance& m_window;
    };

    /// The menu bar band of a window instance.
    class MenuBar final : public paths::LiveMenuBar {
    public:
        explicit MenuBar(WindowInstance& window) : m_window(window) {}

        bool exists() const override { return m_window.menuBar() != nullptr; }
        int32_t menuCount() const override {
            const WindowMenuBar* bar = m_window.menuBar();
            return bar ? bar->menuCount() : 0;
        }
        int32_t placeOf(const paths::LiveMenuKey& key) const override {
            return window_menus::placeOf(m_window, keyOf(key));
        }
        paths::LiveMenuKey keyAt(int32_t place) const override {
            const window_menus::Key key = window_menus::keyAt(m_window, place);
            return {key.library, key.number};
        }
        int32_t placeOfTitle(std::string_view title) const override {
            const WindowMenuBar* bar = m_window.menuBar();
            return bar ? bar->findMenuByTitle(title) : 0;
        }
        std::string title(int32_t place) const override {
            const WindowMenuBar* bar = m_window.menuBar();
            return bar ? bar->title(place) : std::string();
        }
        bool setTitle(int32_t place, std::string_view title) override {
            WindowMenuBar* bar = m_window.menuBar();
            return bar && bar->setTitle(place, title);
        }
        bool isEnabled(int32_t place) const override {
            const WindowMenuBar* bar = m_window.menuBar();
            return bar && bar->isMenuEnabled(place);
        }
        bool setEnabled(int32_t place, bool enabled) override {
            WindowMenuBar* bar = m_window.menuBar();
            return bar && bar->enableMenu(place, enabled);
        }
        bool remove(int32_t place) override {
            WindowMenuBar* bar = m_window.menuBar();
            return bar && bar->removeMenu(place);
        }
        int32_t install(const paths::LiveMenuKey& key, int32_t position, bool quiet) override {
            return window_menus::install(m_window, keyOf(key), position, quiet);
        }

    private:
        static window_menus::Key keyOf(const paths::LiveMenuKey& key) { return {key.library, key.number}; }

        WindowInstance& m_window;
    };

    static constexpr int32_t kIdentifierBase = paths::LiveField::kIdentifierBase;
    static constexpr int32_t kFirstBackground = paths::LiveField::kFirstBackground;
    /// The column number that marks a whole row changed.
    static constexpr int kWholeRow = 0;

    static WindowInstance::FieldPlace placeBefore(int32_t before) { return {.position = before, .keep = true}; }

    NativeWindow& native() const { return *instance()->nativeWindow(); }

    /// The window's background objects that lie in no grid, in item order.
    std::vector<int32_t> backgroundNumbers() const {
        std::vector<int32_t> numbers;
        ItemList items(m_open);
        const int count = items.backgroundCount();
        for (int32_t number = kFirstBackground + 1; number <= kFirstBackground + count; ++number)
            if (items.selectItem(number) && items.itemOrder() == 0) numbers.push_back(number);
        return numbers;
    }
    /// The background object of that number, when it lies in no grid.
    paths::LiveField* backgroundObject(int32_t number) const;
    bool isBackgroundObject(int32_t number) const {
        const std::vector<int32_t> numbers = backgroundNumbers();
        return std::ranges::find(numbers, number) != numbers.end();
    }

    /// Shares the class data that the library has loaded, without holding the library: the row outlives a library
    /// that closes first. While it is shared the library keeps its copy loaded, and a library notes a change when it
    /// drops or replaces one.
    void openItems() {
        WindowInstance& window = m_open;
        std::shared_ptr<RowValue> row;
        if (window.library().readClassData(window.classNumber(), row) == DataFileError::None)
            window.library().releaseClassData(window.classNumber());
        m_items.reset();
        m_items.emplace(std::move(row), window.scope(), false);
        m_itemsChangeCount = item_places::changeCount();
        m_selection = {};
    }

    Handle<WindowInstance> m_window;
    /// The window itself, for the members that callers reach only once isLive() has answered true.
    WindowInstance& m_open;
    uint32_t m_serial;
    StatusBar m_statusBar;
    MenuBar m_menuBar;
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
    mutable std::vector<std::unique_ptr<Field>> m_liveFields;
    /// The background objects that requests reached, by identifier; each stands for its item while the window lasts.
    mutable std::unordered_map<int32_t, std::unique_ptr<Background>> m_backgroundObjects;
};

/// A foreground field of an open window instance, for one request.
class InstanceWindows::Field final : public paths::LiveField {
public:
    Field(Window& window, FieldObject& field) : m_window(window), m_field(field), m_lasts(field) {}

    /// Whether the field object is still there.
    bool lasts() const { return m_lasts.get() == &m_field; }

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
        // A new name is told to those that refer to the field, which only a list lent by the library does.
        if (request.property == kNameProperty && request.access == PropertyRequest::Access::Assign) {
            ItemList items(*m_window.instance());
            return items.selectItemByIdent(identifier()) && fieldDefinitionAttribute(items, request);
        }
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

    Window& m_window;
    FieldObject& m_field;
    Handle<FieldObject> m_lasts;
};

/// A background object of an open window instance. It has no object of its own: it answers from its item in the
/// window's class, and a change shows when the window draws its background again.
class InstanceWindows::Background final : public paths::LiveField {
public:
    Background(Window& window, int32_t identifier) : m_window(window), m_identifier(identifier) {}

    /// Whether the window's class still has the object.
    bool lasts() const { return number() != 0; }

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

    Window& m_window;
    int32_t m_identifier;
};

paths::LiveField* InstanceWindows::Window::field(int32_t number) const {
    if (number > kFirstBackground) return backgroundObject(number);
    if (number < 1 || number >= kIdentifierBase) return nullptr;
    // Requests come in runs on a few fields: those reached before are looked at first.
    for (const auto& field : m_liveFields)
        if (field->lasts() && field->number() == number) return field.get();
    FieldObject* object = m_open.findField(number);
    if (!object) return nullptr;
    std::erase_if(m_liveFields, [](const auto& field) { return !field->lasts(); });
    return m_liveFields.emplace_back(std::make_unique<Field>(const_cast<Window&>(*this), *object)).get();
}

paths::LiveField* InstanceWindows::Window::backgroundObject(int32_t number) const {
    ItemList items(m_open);
    if (!items.selectItem(number) || !items.isBackgroundKind() || items.itemOrder() != 0) return nullptr;
    const int32_t identifier = items.itemIdent();
    std::unique_ptr<Background>& object = m_backgroundObjects[identifier];
    if (!object) object = std::make_unique<Background>(const_cast<Window&>(*this), identifier);
    return object.get();
}

InstanceWindows::InstanceWindows() = default;
InstanceWindows::~InstanceWindows() = default;

void InstanceWindows::forgetClosed() {
    std::erase_if(m_windows, [](const auto& entry) { return !entry.second->isLive(); });
}

paths::LiveWindow& InstanceWindows::of(WindowInstance& window) {
    forgetClosed();
    std::unique_ptr<Window>& live = m_windows[&window];
    if (!live) live = std::make_unique<Window>(window);
    return *live;
}

std::vector<paths::LiveWindow*> InstanceWindows::openWindows() {
    std::vector<paths::LiveWindow*> windows;
    for (WindowInstance* window : windowInstances()) windows.push_back(&of(*window));
    return windows;
}

paths::LiveWindow* InstanceWindows::findOpenWindowOfClass(const Library* library, int32_t classNumber) {
    WindowInstance* window = findWindowInstanceOfClass(library, classNumber);
    return window ? &of(*window) : nullptr;
}

paths::LiveWindow* InstanceWindows::openWindowOfClass(Library& library, int32_t classNumber) {
    openWindowInstanceOfClass(library, classNumber);
    return findOpenWindowOfClass(&library, classNumber);
}

bool InstanceWindows::closeWindow(paths::LiveWindow& window) {
    WindowInstance* instance = static_cast<Window&>(window).instance();
    if (!instance) return false;
    closeWindowAndRepaint(*instance);
    return true;
}

paths::LiveWindows::FieldPlace InstanceWindows::currentField() {
    const ScreenObject* current = pardo::currentField();
    if (!current) return {};
    for (WindowInstance* window : windowInstances())
        for (FieldObject* field : window->fields())
            if (field == current) return {&of(*window), field->fieldNumber()};
    return {};
}

int32_t InstanceWindows::standardMenuNamed(std::string_view name) {
    return window_menus::standardMenuNamed(name);
}

std::string InstanceWindows::standardMenuName(int32_t number) {
    return window_menus::getMenuName({nullptr, number});
}

}  // namespace pardo
