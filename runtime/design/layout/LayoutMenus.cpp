/*
 * Builds a view's menus from numbered resource texts, hangs the submenus on lines of their
 * parents, and keeps checks and enabled states in step with the grid settings, the selection and
 * the current appearance. An empty main menu is the sign that nothing is built: building,
 * refreshing and releasing all test it first. Commands are numbered by adding a value to a first
 * command, so the code that fills a menu and the code that checks its items must use the same sum.
 * Building runs from parent to submenu, then attaches events, then installs on the bar, and ends
 * with a refresh.
 */
#include "runtime/design/layout/LayoutView.h"

#include <charconv>

#include "runtime/design/layout/LayoutViewParts.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo {
namespace {

/// The texts of one kind of view's menus: titles, and the first line of each list of items.
struct MenuTexts {
    // A title number does double duty: it names the text of a submenu and is also the command
    // number of the parent's line that opens it. The font menu is the exception, with its line
    // given apart in fontCascade.
    int32_t mainTitle;
    int32_t mainLines;
    int32_t mainLinesWithFieldList;
    int32_t optionsTitle;
    int32_t optionsLines;
    int32_t textTitle;
    int32_t textLines;
    int32_t fontCascade;  ///< the text menu's line that carries the font menu
    int32_t fontLines;
    int32_t sizeTitle;
    int32_t styleTitle;
    int32_t groupTitle;
    int32_t lockTitle;
};

// Both tables are filled by position, so a field added to the struct must be added at the same
// place in each.
constexpr MenuTexts kWindowMenuTexts{4180, 4220, 4240, 4310, 4311, 28100, 28101, 4269, 15935, 28140, 28180, 4350, 4355};
constexpr MenuTexts kReportMenuTexts{5100, 5120, 5140, 5210, 5211, 28120, 28121, 5150, 5151, 28160, 28200, 5240, 5245};
/// The float menu of window views: its title is also the options menu's line that carries it.
constexpr int32_t kFloatTitle = 4340;
/// The font menu's title.
constexpr TextId kFontTitle{15931};
/// The sizes of the size menu, split by commas.
constexpr TextId kSizeList{15940};

/// The bar keys of the three menus: before the menus of the library's classes.
constexpr int32_t kMainMenuKey = 300;
constexpr int32_t kOptionsMenuKey = 301;
constexpr int32_t kTextMenuKey = 302;

/// Menu kind + k.
enum MenuOffset : int32_t {
    // The first offset is 0 and the last is 8, so the main menu's number is the view's kind
    // itself, and two kinds must lie at least nine apart to have menus of their own.
    kMainMenu,
    kOptionsMenu,
    kFontMenu,
    kTextMenu,
    kSizeMenu,
    kStyleMenu,
    kFloatMenu,
    kGroupMenu,
    kLockMenu
};

/// The library's fonts for windows or reports, one item each (first + n for font n), named as far as menus name them.
/// A library whose tables were never loaded lists those of the current library.
void buildFontMenu(MenuRef& menu, const Library* library, bool report, int32_t first) {
    const Library* owner = layout_view::fontTableOwner(library);
    const FontTableKind kind = report ? FontTableKind::Report : FontTableKind::Window;
    // A font without a name is skipped but keeps its number: if font 1 has none, font 2 is still
    // first + 2. The check marks rely on this, as they are found from the font's index.
    for (int n = 0; n < LibraryFontTable::kStoredCount && n < layout_view::kFontCommands; ++n)
        if (const std::string name = system_tables::fontTableFontName(owner, kind, n); !name.empty())
            menu.addItem(first + n, name.substr(0, layout_view::kFontNameLength));
}

const MenuTexts& textsOf(bool report) {
    return report ? kReportMenuTexts : kWindowMenuTexts;
}

/// Opens a submenu from its title text and its lines, which follow the title.
/// Makes the menu, or takes the record left under its number by another holder and empties it: built on, its items
/// would stand there twice, and the view would rebuild its menus without end.
void startMenu(MenuRef& menu, int32_t number, std::string_view title) {
    menu.create(number, title);
    menu.clearItems();
}

// Works only where the lines are numbered straight after the title: the window style title 28180
// has its first line at 28181. The font menu's lines do not follow its title, so installMenus
// builds that one step by step.
void openSubmenu(MenuRef& menu, int32_t number, int32_t title) {
    startMenu(menu, number, resourceText(TextId{title}));
    menu.buildFromTexts(title + 1, false);
}

}  // namespace

std::vector<int> LayoutView::menuSizes() {
    std::vector<int> sizes;
    const std::string_view list = resourceText(kSizeList);
    // For a list "8,10" the first pass reads 8 and moves to index 2, the second finds no comma,
    // takes the rest as 10 and ends the loop.
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find(',', at);
        if (end == std::string_view::npos) end = list.size();
        int size = 0;
        // An entry that doesn't start with a number, such as an empty one or one with a leading
        // space, is dropped, and the others still count.
        if (std::from_chars(list.data() + at, list.data() + end, size).ec == std::errc()) sizes.push_back(size);
        at = end + 1;
    }
    return sizes;
}

void LayoutView::installMenus(bool on) {
    DesignMenus& m = m_menus;
    if (!on) {
        if (m.main.empty()) return;
        for (MenuRef* bar : {&m.main, &m.options, &m.text}) bar->install(0);
        for (MenuRef* menu : {&m.main, &m.options, &m.text, &m.font, &m.size, &m.style, &m.floats, &m.group, &m.lock})
            menu->release();
        return;
    }
    // Menus that exist are only refreshed, not rebuilt. A change that calls for other lines, such
    // as the field list opening, must switch the menus off and on again.
    if (!m.main.empty()) return refreshMenus();
    const MenuTexts& texts = textsOf(m_report);
    startMenu(m.main, m_kind + kMainMenu, resourceText(TextId{texts.mainTitle}));
    // The choice is made once, here: with a field list open a window view's lines start at text
    // 4240, otherwise at 4220.
    m.main.buildFromTexts(fieldListWindow() != nullptr ? texts.mainLinesWithFieldList : texts.mainLines, false);

    startMenu(m.options, m_kind + kOptionsMenu, resourceText(TextId{texts.optionsTitle}));
    m.options.buildFromTexts(texts.optionsLines, false);
    if (!m_report) {
        openSubmenu(m.floats, m_kind + kFloatMenu, kFloatTitle);
        m.options.setItemSubmenu(kFloatTitle, m.floats);
    }
    // The options menu must have its lines by now, since the group and lock submenus are hung on
    // two of them.
    addGroupMenus();

    startMenu(m.text, m_kind + kTextMenu, resourceText(TextId{texts.textTitle}));
    m.text.buildFromTexts(texts.textLines, false);
    startMenu(m.font, m_kind + kFontMenu, resourceText(kFontTitle));
    buildFontMenu(m.font, m_library, m_report, menuCommand(layout_view::kFirstFontCommand));
    // The unnumbered, empty item parts the fonts from the fixed lines below. Without named fonts
    // there is nothing to part, so it is left out.
    if (m.font.itemCount() > 0) m.font.addItem(0, {});
    m.font.buildFromTexts(texts.fontLines, false);
    m.text.setItemSubmenu(texts.fontCascade, m.font);
    startMenu(m.size, m_kind + kSizeMenu, resourceText(TextId{texts.sizeTitle}));
    for (const int size : menuSizes())
        m.size.addItem(menuCommand(layout_view::kFirstSizeCommand + size), std::to_string(size));
    m.size.addItem(0, {});
    m.size.buildFromTexts(texts.sizeTitle + 1, false);
    m.text.setItemSubmenu(texts.sizeTitle, m.size);
    openSubmenu(m.style, m_kind + kStyleMenu, texts.styleTitle);
    m.text.setItemSubmenu(texts.styleTitle, m.style);

    // This waits until every submenu is hung, because a line that opens a submenu must get no
    // event of its own.
    for (MenuRef* menu : {&m.main, &m.options, &m.text, &m.font, &m.size, &m.style, &m.floats, &m.group, &m.lock})
        for (int32_t command = 0; menu->nextCommand(command);)
            if (menu->getItemSubmenu(command) == 0)
                menu->setItemEvent(command, std::make_unique<ObjectCallEvent>(*this, command));
    // An embedded view has complete menus with events, but does not put them on the bar.
    if (!m_embedded) {
        m.main.install(kMainMenuKey);
        m.options.install(kOptionsMenuKey);
        m.text.install(kTextMenuKey);
    }
    refreshMenus();
}

void LayoutView::refreshMenus() {
    if (m_menus.main.empty()) return;
    refreshOptionChecks();
    enableSelectionMenus();
    // The whole-font entry is passed over because it would set the checks of the font and size
    // menus, which the separate font and size entries set as well.
    for (int attribute = 1; attribute < static_cast<int>(m_appearance.size()); ++attribute)
        if (attribute != layout_view::kWholeFontAttribute)
            showAttributeInMenus(m_appearance[static_cast<size_t>(attribute)]);
}

void LayoutView::refreshOptionChecks() {
    MenuRef& options = m_menus.options;
    options.checkItem(menuCommand(layout_view::kToggleGrid), m_grid.showGrid);
    options.checkItem(menuCommand(layout_view::kToggleSnapPositions), m_grid.snapPositions);
    options.checkItem(menuCommand(layout_view::kToggleSnapSizes), m_grid.snapSizes);
    // The check is the reverse of the stored option: it shows while option 17 is off.
    options.checkItem(menuCommand(layout_view::kToggleSizesFollowText), !classOption17());
    m_menus.main.checkItem(menuCommand(layout_view::kToggleRulers), m_rulers);
}

void LayoutView::addGroupMenus() {
    const MenuTexts& texts = textsOf(m_report);
    openSubmenu(m_menus.group, m_kind + kGroupMenu, texts.groupTitle);
    m_menus.options.setItemSubmenu(texts.groupTitle, m_menus.group);
    openSubmenu(m_menus.lock, m_kind + kLockMenu, texts.lockTitle);
    m_menus.options.setItemSubmenu(texts.lockTitle, m_menus.lock);
    enableSelectionMenus();
}

// Two loose items enable Group alone, one linked and one loose item enable both Group and Ungroup,
// and a single loose item enables neither, which also disables the parent line. The lock menu
// works alike, except that one item is enough.
void LayoutView::enableSelectionMenus() {
    if (m_menus.options.empty()) return;
    bool grouped = false, ungrouped = false, locked = false, unlocked = false, marker = false;
    const std::vector<int> chosen = selectedItems();
    ItemList list = items();
    for (const int item : chosen) {
        if (!list.selectItem(item)) continue;
        // Such an item counts neither as linked nor as locked, but its presence in the selection
        // rules out grouping.
        if (list.isKind32()) {
            marker = true;
            continue;
        }
        (list.getItemColumn(item_column::kLink) != 0 ? grouped : ungrouped) = true;
        (isLocked(list) ? locked : unlocked) = true;
    }
    // The flag changes meaning here, from "some item is loose" to "Group may be used". Items that
    // are all linked already therefore offer Ungroup only.
    ungrouped = ungrouped && chosen.size() >= 2 && !marker;
    const MenuTexts& texts = textsOf(m_report);
    m_menus.options.enableItem(texts.groupTitle, grouped || ungrouped);
    m_menus.group.enableItem(menuCommand(layout_view::kGroup), ungrouped);
    m_menus.group.enableItem(menuCommand(layout_view::kUngroup), grouped);
    m_menus.options.enableItem(texts.lockTitle, locked || unlocked);
    m_menus.lock.enableItem(menuCommand(layout_view::kLock), unlocked);
    m_menus.lock.enableItem(menuCommand(layout_view::kUnlock), locked);
}

// A whole-font value concerns two menus: its case does the size menu and falls through to the font
// menu. The callee tells the two calls apart by comparing the menu it gets with the font menu.
void LayoutView::showAttributeInMenus(const AttrValue& value) {
    DesignMenus& m = m_menus;
    if (m.main.empty()) return;
    switch (static_cast<int>(value.kind())) {
        case layout_view::kWholeFontAttribute: checkAttributeMenuItems(m.size, value); [[fallthrough]];
        case layout_view::kFontAttribute: checkAttributeMenuItems(m.font, value); break;
        case layout_view::kSizeAttribute: checkAttributeMenuItems(m.size, value); break;
        case layout_view::kTextStyleAttribute: checkAttributeMenuItems(m.style, value); break;
        case layout_view::kAlignmentAttribute: checkAttributeMenuItems(m.text, value); break;
        case layout_view::kFloatAttribute: checkAttributeMenuItems(m.floats, value); break;
        default: break;
    }
}

void LayoutView::checkAttributeMenuItems(MenuRef& menu, const AttrValue& value) {
    using namespace layout_view;
    // Goes through the whole range so that the earlier choice loses its check. A chosen command
    // outside the range leaves nothing checked.
    const auto checkRange = [&](int32_t first, int32_t last, int32_t chosen) {
        for (int32_t c = first; c <= last; ++c) menu.checkItem(menuCommand(c), c == chosen);
    };
    // Several commands may be checked at once, as with bold and italic. The "none" command is
    // checked only when the whole byte is 0, so a bit that no listed command stands for still
    // unchecks it.
    const auto checkBits = [&](int32_t none, std::initializer_list<int32_t> commands, uint8_t bits, auto bitOf) {
        menu.checkItem(menuCommand(none), bits == 0);
        for (const int32_t c : commands) menu.checkItem(menuCommand(c), (bits & bitOf(c)) != 0);
    };
    switch (static_cast<int>(value.kind())) {
        case kFontAttribute:
            checkRange(kFirstFontCommand, kFirstFontCommand + kFontCommands - 1, kFirstFontCommand + value.fontIndex());
            break;
        case kWholeFontAttribute:
            if (menu.sameMenu(m_menus.font))
                checkRange(kFirstFontCommand, kFirstFontCommand + kFontCommands - 1,
                           kFirstFontCommand + value.fontIndex());
            else
                checkRange(kFirstSizeCommand, kLastSizeCommand, kFirstSizeCommand + value.fontSize());
            break;
        case kSizeAttribute:
            checkRange(kFirstSizeCommand, kLastSizeCommand, kFirstSizeCommand + value.fontSize());
            break;
        case kTextStyleAttribute:
            checkBits(kStylePlain, {kStyleBold, kStyleItalic, kStyleUnderline}, value.kind8Byte(), styleBitOf);
            break;
        case kAlignmentAttribute:
            // Left, right and centred, in that order; justified in reports only.
            checkRange(kAlignLeft, m_report ? kJustify : kAlignCentre, kAlignLeft + value.kind9Number());
            break;
        case kFloatAttribute:
            checkBits(kNoFloat, {kStretchRight, kMoveRight, kStretchDown, kMoveDown}, value.kind10Byte(), floatBitOf);
            break;
        default: break;
    }
}

}  // namespace pardo
