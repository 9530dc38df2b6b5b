/*
 * Keeps the bar's menus in one vector and draws, finds and opens them by their place in it. Places
 * count from 1, so code that reaches into the vector subtracts one after find() has checked the
 * place. Titles live in the menus' own records, while the enabled flag belongs to the bar. Drawing
 * and hit testing both take their geometry from titleRect(), so a press lands on the title that
 * was painted there. Changes ask for a repaint only while the field is open.
 */
#include "runtime/fieldkinds/MenuBarField.h"

#include <algorithm>

#include "platform/Ascii.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/objects/WindowObject.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/menus/MenuRecord.h"

namespace pardo {
namespace {

constexpr ColourValue kBarColour = 0xC0C0C0;
constexpr ColourValue kGreyed = 0x808080;

FieldDefinition barDefinition(const ScreenRect& rect) {
    FieldDefinition definition;
    definition.rect = rect;
    return definition;
}

/// A title as the bar shows it: without the "&" that marks its mnemonic, "&&" an ampersand.
std::string shownTitle(std::string_view title) {
    // "&File" gives "File" and "A&&B" gives "A&B": an "&" is skipped and the character after it is
    // taken as it is. An "&" that ends the title has nothing to mark and stays.
    std::string shown;
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] == '&' && i + 1 < title.size()) ++i;
        shown += title[i];
    }
    return shown;
}

bool sameTitle(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](char x, char y) { return platform::ascii::toLower(x) == platform::ascii::toLower(y); });
}

}  // namespace

MenuBarField::MenuBarField(const ScreenRect& rect) : FieldObject(kObjectKind, barDefinition(rect)) {}

// The range check comes before the cast to size_t, so zero and negative places give null. The
// pointer goes into m_menus and is stale once a menu is added, removed or moved.
const MenuBarField::Shown* MenuBarField::find(int32_t index) const {
    return index >= 1 && index <= menuCount() ? &m_menus[static_cast<size_t>(index - 1)] : nullptr;
}

bool MenuBarField::addMenu(const MenuRef& menu) {
    if (menu.empty() || menuCount() >= kMostMenus) return false;
    m_menus.push_back({menu, true});
    if (isOpen()) invalidate(true, false);
    return true;
}

MenuRef MenuBarField::menuAt(int32_t index) const {
    const Shown* shown = find(index);
    return shown ? shown->menu : MenuRef();
}

int32_t MenuBarField::findMenuByTitle(std::string_view title) const {
    // Both titles go through shownTitle(), so "&File" is found by "file" as well as by "F&ile".
    for (int32_t index = 1; index <= menuCount(); ++index)
        if (sameTitle(shownTitle(this->title(index)), shownTitle(title))) return index;
    return 0;
}

int32_t MenuBarField::findMenuKey(KeyCode key) const {
    const char letter = platform::ascii::toUpper(static_cast<char>(key.character()));
    // A key without a character stops here, so zero is never compared with what mnemonicOf() gives
    // for a title.
    if (letter == 0) return 0;
    for (int32_t index = 1; index <= menuCount(); ++index)
        if (mnemonicOf(title(index)) == letter) return index;
    return 0;
}

std::string MenuBarField::title(int32_t index) const {
    const Shown* shown = find(index);
    const MenuRecord* record = shown ? shown->menu.record() : nullptr;
    return record ? record->title : std::string();
}

bool MenuBarField::setTitle(int32_t index, std::string_view title) {
    const Shown* shown = find(index);
    MenuRecord* record = shown ? shown->menu.record() : nullptr;
    if (!record) return false;
    // The title goes into the menu's record, not into the bar, and the mnemonic is worked out
    // again with it so that the two agree.
    record->title = title;
    record->mnemonic = mnemonicOf(title);
    if (isOpen()) invalidate(true, false);
    return true;
}

bool MenuBarField::enableMenu(int32_t index, bool enabled) {
    if (!find(index)) return false;
    m_menus[static_cast<size_t>(index - 1)].enabled = enabled;
    if (isOpen()) invalidate(true, false);
    return true;
}

bool MenuBarField::isMenuEnabled(int32_t index) const {
    const Shown* shown = find(index);
    return shown && shown->enabled;
}

bool MenuBarField::removeMenu(int32_t index) {
    if (!find(index)) return false;
    m_menus.erase(m_menus.begin() + (index - 1));
    if (isOpen()) invalidate(true, false);
    return true;
}

bool MenuBarField::moveMenu(int32_t from, int32_t to) {
    if (!find(from) || !find(to)) return false;
    // The entry is copied out before erase() destroys it. `to` is its place after the move: with A
    // B C D, moving 1 to 3 leaves B C D, then inserts at offset 2 for B C A D. Moving to the last
    // place inserts at the end.
    Shown moved = m_menus[static_cast<size_t>(from - 1)];
    m_menus.erase(m_menus.begin() + (from - 1));
    m_menus.insert(m_menus.begin() + (to - 1), std::move(moved));
    if (isOpen()) invalidate(true, false);
    return true;
}

ScreenRect MenuBarField::titleRect(int32_t index) {
    NativeDrawing* record = drawing();
    const ScreenRect inside = getContentRect();
    int left = inside.left;
    // Each title starts where the one before it ends, so the widths are summed from the first.
    // Without a drawing a character counts as 7 pixels: "&File" takes 4 * 7 + 12 = 40, and the
    // next title begins 40 pixels from the left. A place outside the bar gives a default
    // rectangle.
    for (int32_t n = 1; n <= menuCount(); ++n) {
        const std::string shown = shownTitle(title(n));
        const int width =
            (record ? record->textWidth(shown, attributes().font, 0) : static_cast<int>(shown.size()) * 7) + kTitleGap;
        if (n == index) return {left, inside.top, left + width, inside.bottom};
        left += width;
    }
    return {};
}

int32_t MenuBarField::titleAt(ScreenPoint point) {
    for (int32_t index = 1; index <= menuCount(); ++index)
        if (titleRect(index).contains(point)) return index;
    return 0;
}

void MenuBarField::mouseAction(int code, ScreenPoint point, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                               bool /*secondButton*/, EventSlot& /*reply*/) {
    if (code != kPressed) return;
    const int32_t index = titleAt(point);
    if (index == 0 || !isMenuEnabled(index)) return;
    // A reference held here, rather than a pointer from find(), does not depend on m_menus staying
    // unchanged while the menu is up. Only a choice yields an event to post.
    MenuRef menu = menuAt(index);
    if (std::unique_ptr<Event> chosen = menu.popupAt(nativeWindow(), titleRect(index), point))
        mainEventQueue().postBack(std::move(chosen));
}

void MenuBarField::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    // titleRect() answers in the field's coordinates, so the background and the titles must both
    // be shifted by the view's offset to stay together.
    const ScreenRect inside = getContentRect().translated(view.offset);
    record->fillRect(rect16(inside), kBarColour, kBarColour, 0, 0);
    // Centres the text: a bar 20 high with a font 14 high starts it 3 down. The lower bound of 0
    // keeps a font taller than the bar from starting above it.
    const int textTop = inside.top + std::max(0, (inside.height() - record->fontHeight(attributes().font)) / 2);
    for (int32_t index = 1; index <= menuCount(); ++index) {
        const ScreenRect at = titleRect(index).translated(view.offset);
        record->drawText(at.left + kTitleGap / 2, textTop, shownTitle(title(index)), attributes().font, 0,
                         isMenuEnabled(index) ? kBlackColour : kGreyed);
    }
}

WindowMenuBar::WindowMenuBar(const ScreenRect& rect) : MenuBarField(rect) {
    setNumber(kObjectNumber);
}

WindowMenuBar* WindowMenuBar::of(const WindowObject& window) {
    const WindowBands* bands = window.bandsIfAny();
    // The cast gives null both for an empty band and for an object of another class.
    return bands ? dynamic_cast<WindowMenuBar*>(bands->object(WindowBands::Band::MenuBar)) : nullptr;
}

}  // namespace pardo
