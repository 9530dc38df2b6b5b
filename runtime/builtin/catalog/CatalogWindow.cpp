/*
 * Shows a list of groups beside a list of the current group's entries: variables and file class
 * fields, functions, constants or words, one page at a time. TwoListBrowserWindow makes the lists,
 * handles the actions and pastes a double-clicked name into the window behind; CatalogWindow fills
 * the lists. choosePage calls refillGroups, which calls refillEntries, and m_keys tells what each
 * group line stands for. Page, lines, keep-open flag and rectangles live in one CatalogState that
 * outlasts the window, so the next opening goes on where the last one ended.
 */
#include "runtime/builtin/catalog/CatalogWindow.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

#include "runtime/builtin/BuiltInServices.h"
#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/builtin/itemmenus/ItemMenu.h"
#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/fieldkinds/ButtonField.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/NameTaker.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

constexpr int32_t kTemplate = 60;
constexpr int32_t kCataloguePlacement = 9;

// Texts.
constexpr int32_t kFixedVariableLines = 31010;  ///< library, class, local and # variables
constexpr int32_t kFixedWordLines = 31020;      ///< options, externals and SQL words
constexpr TextId kUngroupedExternals{31030};
constexpr TextId kPageChoices{31031};
constexpr int32_t kFirstFunctionText = 30000;
constexpr int32_t kLastFunctionText = 30499;
constexpr int32_t kFirstConstantText = 27000;
constexpr int32_t kLastConstantText = 27682;
/// The constants' groups: each text is the first constant of the group, "~" and its name.
constexpr int32_t kFirstConstantGroupText = 16540;
constexpr int32_t kFirstDateCodeText = 16009;
constexpr int32_t kLastDateCodeText = 16038;
constexpr int32_t kSqlWordTexts[] = {3727, 3728, 3730, 3729, 3731};

/// The second numbers of the fixed lines.
namespace fixed {
constexpr int32_t kLibraryVariables = 1, kClassVariables = 2, kLocalVariables = 3, kHashItems = 4;
constexpr int32_t kWords = 6, kDateCodes = 7, kExternals = 9;
}  // namespace fixed
// Indexed by the key of a fixed line less 1, so the order has to follow kLibraryVariables,
// kClassVariables and kLocalVariables in fixed.
constexpr int32_t kVariableGroups[] = {item_group::kLibraryVariables, item_group::kClassVariables,
                                       item_group::kLocalVariables};
// The keys of the words page's lines in the order of their texts: 31020 has the date codes, 31021
// the externals and 31022 the words.
constexpr int32_t kWordLineKeys[] = {fixed::kDateCodes, fixed::kExternals, fixed::kWords};

/// The numbered # items, listed from the first to the last and then from 1, without names that hold "?"
/// except one.
constexpr int16_t kFirstListedHashItem = 61;
constexpr int16_t kLastHashItem = 255;
constexpr int16_t kHashItemShownAlways = 240;
constexpr int32_t kHashGroup = 100;
constexpr char kEntrySeparator = '~';
constexpr char kEndOfName = ':';
constexpr char kLibrarySeparator = '.';

/// The lists' widths and gaps, in template units and pixels.
constexpr int kGroupListCharacters = 18;
// createLists leaves this gap between the two lists and build puts the splitter into it, so it has
// to be as wide as kSplitterWidth.
constexpr int kListGap = 3;
constexpr int kSplitterWidth = 3;
constexpr int kSmallestListUnits = 60;
constexpr int kUnitsPerCharacter = 4;

/// The help topics of the entry lists' lines; the fields of file classes and the named variables have none.
namespace help_topic {
constexpr int32_t kNone = 0, kHashItems = 6, kFunctions = 7, kWords = 8, kDateCodes = 9, kConstants = 11;
}  // namespace help_topic

/// Notifications of the open libraries.
constexpr int32_t kLibraryClosed = 28, kLibraryOpened = 29, kCurrentLibraryChanged = 30, kClassesAdded = 35;

/// The one-item menu of a group of variables, which opens the group's values window.
constexpr int32_t kGroupMenu = 60;
constexpr std::string_view kMoreMark = "...";
struct GroupMenuLine {
    int32_t fixedLine;
    int32_t text;
    int32_t group;
};
constexpr GroupMenuLine kGroupMenuLines[] = {
    {fixed::kLibraryVariables, 20039, item_group::kLibraryVariables},
    {fixed::kClassVariables, 20041, item_group::kClassVariables},
    {fixed::kLocalVariables, 20040, item_group::kLocalVariables},
    {fixed::kHashItems, 20043, kHashGroup},
};

/// A list of a two-list window that tells the window of a press of the second button on one of its lines, and
/// whose lines have help of their own under a topic: the help of a line is that of its datum in the topic.
class BrowserList final : public ListField {
public:
    using Pressed = std::function<void(int32_t line, ScreenPoint point)>;
    BrowserList(const ControlFieldRequest& request, Pressed pressed)
        : ListField(request), m_pressed(std::move(pressed)) {}

    /// 0 gives the lines no help of their own.
    void setHelpTopic(int32_t topic) { m_helpTopic = topic; }

    void mouseAction(int code, ScreenPoint point, int32_t column, int32_t row, KeyCode key, bool secondButton,
                     EventSlot& reply) override {
        // Rows count from 0 and lines from 1, so row + 1 is the line. The press goes to the window
        // and not to ListField; a press below the last line takes the ordinary way.
        if (code == kPressed && secondButton && row + 1 <= lineCount()) return m_pressed(row + 1, point);
        ListField::mouseAction(code, point, column, row, key, secondButton, reply);
    }

    void mouseOver(ScreenPoint point, KeyCode key) override {
        PaneView view;
        int32_t column = 0, row = 0;
        ScreenPoint at = point;
        if (m_helpTopic == 0 || !paneAt(at, view, column, row) || row + 1 > lineCount())
            return ListField::mouseOver(point, key);
        const auto datum = static_cast<uint32_t>(getLineDatum(row + 1));
        HelpManager::instance().setContext(HelpKind::List, static_cast<uint32_t>(m_helpTopic), datum, 0, point, key);
    }

private:
    Pressed m_pressed;
    int32_t m_helpTopic = 0;
};

/// What the catalog keeps between openings.
struct CatalogState {
    int32_t page = CatalogWindow::kVariables;
    int32_t groupLine = 1;
    int32_t entryLine = 1;
    bool keepOpen = false;
    ScreenRect window;
    ScreenRect groups;
    ScreenRect entries;
};

// The one CatalogState, made at the first call and alive until the process ends. An empty
// rectangle in it means that none is kept: build then places the window by code, and createLists
// uses the rectangles it computes.
CatalogState& state() {
    static CatalogState kept;
    return kept;
}

bool hasSeparator(std::string_view text) {
    return text.find(kEntrySeparator) != std::string_view::npos;
}

/// The entries of the externals' catalogue, with the offset of each.
template <class Visit>
void forEachCatalogueEntry(std::string_view catalogue, Visit visit) {
    // A catalogue is a row of entries, each a length byte and then that many characters: the bytes
    // 3 a b c 2 d e hold "abc" at offset 0 and "de" at offset 4. The cap keeps every offset below
    // 0x7FFF, so that it fits into fifteen bits.
    constexpr size_t kLongestCatalogue = 0x7FFF;
    catalogue = catalogue.substr(0, std::min(catalogue.size(), kLongestCatalogue));
    for (size_t at = 0; at < catalogue.size();) {
        // Read as unsigned, or a length above 127 would turn negative where char is signed. A last
        // entry that claims more than is left is cut at the end of the catalogue.
        const auto length = static_cast<uint8_t>(catalogue[at]);
        const std::string_view entry = catalogue.substr(at + 1, std::min<size_t>(length, catalogue.size() - at - 1));
        visit(static_cast<uint16_t>(at), entry);
        at += 1 + length;
    }
}

CatalogGroup& groupNamed(CatalogGroupList& groups, std::string_view name) {
    constexpr size_t kLongestGroupName = 80;
    // Cut before the search, so that two names alike in their first 80 characters meet in one
    // group.
    name = name.substr(0, std::min(name.size(), kLongestGroupName));
    auto found = std::ranges::find(groups, name, &CatalogGroup::name);
    if (found != groups.end()) return *found;
    return groups.emplace_back(CatalogGroup{std::string(name), {}});
}

}  // namespace

// The groups.

CatalogGroupList buildCatalogGroups(int32_t first, int32_t last, std::string_view catalogue) {
    CatalogGroupList groups;
    CatalogGroup* current = nullptr;
    for (int32_t number = first; number <= last; ++number) {
        const std::string_view text = resourceText(TextId{number});
        if (text.empty()) continue;
        // A text with "~" opens a group, or goes on with the one of that name, and is itself an
        // entry of it: "Dates~DAY" followed by "MONTH" puts both into Dates.
        if (hasSeparator(text)) current = &groupNamed(groups, text.substr(0, text.find(kEntrySeparator)));
        // A text before any group has none to go to.
        if (current) current->entries.push_back(static_cast<uint16_t>(number));
    }
    // The externals start without a group, so an entry before their first "~" does not fall into
    // the last group of the texts.
    current = nullptr;
    forEachCatalogueEntry(catalogue, [&](uint16_t offset, std::string_view entry) {
        if (hasSeparator(entry)) {
            const std::string_view group = entry.substr(0, entry.find(kEntrySeparator));
            current = &groupNamed(groups, group.empty() ? resourceText(kUngroupedExternals) : group);
        }
        // An entry is one 16-bit number: a text's own number, or for an external the
        // kExternalEntry mark plus its offset in the catalogue. catalogEntryText takes the two
        // apart again.
        if (current) current->entries.push_back(static_cast<uint16_t>(CatalogGroup::kExternalEntry + offset));
    });
    // Sorted before anyone sees the list, since from here on a group's position is its key:
    // refillGroups stores n + 1 and refillEntries looks the group up by it.
    std::ranges::stable_sort(groups, {}, &CatalogGroup::name);
    return groups;
}

// Built from the catalogue as it stands at the first call and then kept; the stored offsets count
// on its entries staying where they are.
const CatalogGroupList& functionGroups() {
    static const CatalogGroupList groups =
        buildCatalogGroups(kFirstFunctionText, kLastFunctionText, interop::dllRegistry().catalogue());
    return groups;
}

const CatalogGroupList& constantGroups() {
    static const CatalogGroupList groups = [] {
        // The constants' own texts name no group: the group texts say where each group begins.
        std::vector<std::pair<int32_t, std::string_view>> starts;
        for (int32_t number = kFirstConstantGroupText;; ++number) {
            const std::string_view text = resourceText(TextId{number});
            const size_t separator = text.find(kEntrySeparator);
            // The first text without "~" ends the groups, so their texts have to follow each other
            // without a gap.
            if (separator == std::string_view::npos) break;
            int32_t first = 0;
            (void)std::from_chars(text.data(), text.data() + separator, first);
            // The number counts from 27000: "20~Colours" starts the group Colours at constant
            // 27020.
            starts.emplace_back(kFirstConstantText + first, text.substr(separator + 1));
        }
        std::ranges::sort(starts);
        CatalogGroupList built;
        for (int32_t number = kFirstConstantText + 1; number <= kLastConstantText; ++number) {
            if (resourceText(TextId{number}).empty()) continue;
            // Finds the last group that starts at or before the constant: with starts 27001 and
            // 27020, constant 27015 belongs to the first and 27020 to the second. A constant
            // before the first start has no group and is left out.
            const auto after = std::ranges::upper_bound(starts, std::pair{number, std::string_view{}},
                                                        [](const auto& a, const auto& b) { return a.first < b.first; });
            if (after == starts.begin()) continue;
            groupNamed(built, std::prev(after)->second).entries.push_back(static_cast<uint16_t>(number));
        }
        std::ranges::stable_sort(built, {}, &CatalogGroup::name);
        return built;
    }();
    return groups;
}

// "Dates~DAY:x" becomes "day(" as a function; as a constant it would be "DAY". An external keeps
// its case but loses a leading "=", so "Own~=Beep" becomes "Beep(".
std::string catalogEntryText(uint16_t entry, bool functions, std::string_view catalogue) {
    std::string text;
    const bool external = (entry & CatalogGroup::kExternalEntry) != 0;
    if (external) {
        forEachCatalogueEntry(catalogue, [&](uint16_t offset, std::string_view name) {
            if (offset == (entry & ~CatalogGroup::kExternalEntry)) text = name;
        });
    } else {
        text = resourceText(TextId{entry});
    }
    if (const size_t separator = text.find(kEntrySeparator); separator != std::string::npos)
        text.erase(0, separator + 1);
    if (const size_t end = text.find(kEndOfName); end != std::string::npos) text.erase(end);
    if (!functions) return text;
    if (!external)
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    else if (text.starts_with('='))
        text.erase(0, 1);
    return text + "(";
}

// The two-list base.

ListField& TwoListBrowserWindow::groups() const {
    // The child is used without a test, so this and entries() may be called only once createLists
    // has made the lists.
    return *dynamic_cast<ListField*>(findChild(kGroupList, true));
}

ListField& TwoListBrowserWindow::entries() const {
    return *dynamic_cast<ListField*>(findChild(kEntryList, true));
}

/// The window behind the catalog, or null.
static WindowObject* windowBehind(const WindowObject& window) {
    // Starts at this window's own native window and passes over those that have no WindowObject or
    // are closing.
    NativeWindow* cursor = window.nativeWindow();
    while (cursor && nextWindow(cursor))
        if (auto* behind = dynamic_cast<WindowObject*>(cursor->windowObject()); behind && !cursor->isClosing())
            return behind;
    return nullptr;
}

Library* TwoListBrowserWindow::context() const {
    // The window behind decides: a built-in window's own library if it has one, then the library
    // of an ItemWindow, and the default library for all others. The answer changes with the window
    // behind, so it is asked for anew each time, and it can be null.
    WindowObject* behind = windowBehind(*this);
    if (auto* builtIn = dynamic_cast<BuiltInWindow*>(behind); builtIn && builtIn->library()) return builtIn->library();
    // A window that shows a class of a library, such as a layout view, lists that library's names.
    if (auto* shown = dynamic_cast<ItemWindow*>(behind)) return &shown->library();
    return applicationLayer().defaultLibrary();
}

bool TwoListBrowserWindow::handleAction(const WindowAction& action, Event& /*event*/, EventSlot& /*slot*/) {
    switch (action.kind) {
        case WindowAction::Kind::Cancel: closeWindow(); return true;
        case WindowAction::Kind::Accept:
            if (!keepsOpen()) closeWindow();
            return true;
        case WindowAction::Kind::DoubleClick:
            if (action.control != kGroupList && action.control != kEntryList) return false;
            // Pasted before closing, since pasteEntry still reads the lists and looks for the
            // window behind this one.
            pasteEntry(action.control);
            if (!keepsOpen()) closeWindow();
            return true;
        case WindowAction::Kind::Click:
        case WindowAction::Kind::Edited: return groupListAction(action.control, action);
        case WindowAction::Kind::Notification: librariesChanged(); return true;
        default: return false;
    }
}

void TwoListBrowserWindow::createLists(int top, int gap, int groupWidth, const ScreenRect& savedGroups,
                                       const ScreenRect& savedEntries) {
    // The window is not laid out yet: its client area comes from the native window.
    const ScreenRect client = nativeWindow() ? nativeWindow()->getRect() : contentRect();
    const auto makeList = [&](int32_t id, ScreenRect rect, const ScreenRect& saved) {
        ControlFieldRequest request;
        request.kind = ControlFieldKind::List;
        request.id = id;
        // A rectangle kept from the last opening wins over the computed one. Without any, a client
        // area 400 wide with a group width of 145 and a gap of 3 gives the groups 0 to 145 and the
        // entries 148 to 400.
        request.rect = saved.isEmpty() ? rect : saved;
        request.border = true;
        request.verticalScroll = true;
        auto list = std::make_unique<BrowserList>(
            request, [this, id](int32_t line, ScreenPoint point) { contextClick(id, line, point); });
        list->setNumber(id);
        (void)insertChild(std::move(list));
    };
    makeList(kGroupList, {0, top, groupWidth, client.height()}, savedGroups);
    makeList(kEntryList, {groupWidth + gap, top, client.width(), client.height()}, savedEntries);
}

void TwoListBrowserWindow::pasteEntry(int32_t list) {
    const std::string text = pasteText(list);
    if (text.empty()) return;
    WindowObject* behind = windowBehind(*this);
    if (!behind) return;
    NativeWindow* native = behind->nativeWindow();
    ScreenObject* current = currentField();
    auto* field = dynamic_cast<TextField*>(current);
    // The current field counts only when it belongs to the window behind; otherwise that window's
    // own current child is tried. If that is no text field, or is disabled, no text is changed.
    if (!field || field->window() != behind) field = dynamic_cast<TextField*>(behind->currentChild());
    if (auto* taker = dynamic_cast<NameTaker*>(behind)) {
        // A window that takes names itself, such as a layout view, makes what it does of the name.
        (void)taker->takeName(text);
    } else if (field && !field->isDisabled()) {
        // Replaces the selection: "abcdef" with 2 to 4 selected and "X" to paste becomes "abXef",
        // with the caret at 3. Both ends are limited to the text's length, as substr throws for a
        // start beyond it.
        const std::string old(field->text());
        const size_t start = std::min(field->editor().selectionStart(), old.size());
        const size_t end = std::min(field->editor().selectionEnd(), old.size());
        (void)field->setText(old.substr(0, start) + text + old.substr(end), false);
        field->setSelection(start + text.size(), start + text.size());
        field->invalidate();
    }
    // The catalog comes back to the front when it stays open for more names; otherwise the window
    // behind does.
    if (keepsOpen()) {
        if (NativeWindow* own = nativeWindow()) own->bringToFront(true);
    } else if (native) {
        native->bringToFront(true);
    }
}

void TwoListBrowserWindow::notify(int32_t code, int32_t a, int32_t b) {
    // The lists are refilled only while there is a native window; the code goes on to the base
    // class in either case.
    if (nativeWindow() &&
        (code == kLibraryClosed || code == kLibraryOpened || code == kCurrentLibraryChanged || code == kClassesAdded))
        librariesChanged();
    BuiltInWindow::notify(code, a, b);
}

// The catalog.

CatalogWindow::CatalogWindow(const BuiltInWindowRow& row, Library* library) : TwoListBrowserWindow(row, library) {}

// One catalog for the process, opened without a library of its own; context() finds the one to
// list. The result is 0 whether or not a window opened.
int openCatalogWindow() {
    static constexpr BuiltInWindowRow kRow{.windowId = CatalogWindow::kWindowId,
                                           .templateId = kTemplate,
                                           .opener = OpenerRule::OnePerProcess,
                                           .owner = OwnerRule::None};
    (void)BuiltInWindow::openWindow<CatalogWindow>(kRow, nullptr);
    return 0;
}

void CatalogWindow::build() {
    CatalogState& kept = state();
    // The window gets its place and size first, because createLists takes the client area from it.
    if (NativeWindow* native = nativeWindow()) {
        if (kept.window.isEmpty())
            BuiltInServices::placeByCode(*native, kCataloguePlacement);
        else
            native->move(kept.window);
    }
    auto* choice = dynamic_cast<ComboField*>(findChild(kPageChoice));
    if (choice) {
        choice->setChoices(resourceText(kPageChoices));
        (void)choice->selectChoice(kept.page);
    }
    setChecked(kKeepOpen, kept.keepOpen);

    const int top = control(kKeepOpen).rect().bottom + kListGap;
    createLists(top, kListGap, kGroupListCharacters * DialogScale::current().unitWidth + 1, kept.groups, kept.entries);
    ControlFieldRequest bar;
    bar.kind = ControlFieldKind::Splitter;
    bar.id = kSplitter;
    const ScreenRect left = groups().rect();
    bar.rect = {left.right, left.top, left.right + kSplitterWidth, left.bottom};
    auto splitter = std::make_unique<SplitterField>(bar);
    splitter->setNumber(kSplitter);
    (void)insertChild(std::move(splitter));
    refillGroups(kept.groupLine, kept.entryLine);
}

int32_t CatalogWindow::page() const {
    return state().page;
}

bool CatalogWindow::keepsOpen() const {
    return state().keepOpen;
}

// A page of 0 or less means the variables page. Choosing the page that is already shown changes
// nothing, so its current lines stay.
void CatalogWindow::choosePage(int32_t page) {
    if (page <= 0) page = kVariables;
    if (page == state().page) return;
    state().page = page;
    if (auto* choice = dynamic_cast<ComboField*>(findChild(kPageChoice))) (void)choice->selectChoice(page);
    refillGroups(1, 1);
}

// The key of line n is m_keys[n - 1], so a group line has to be added here and nowhere else, or
// the lines and their keys would drift apart.
void CatalogWindow::addGroup(std::string_view text, GroupKey key) {
    m_keys.push_back(key);
    (void)groups().insertLine(0, text, static_cast<int32_t>(m_keys.size()));
}

void CatalogWindow::refillGroups(int32_t groupLine, int32_t entryLine) {
    ListField& list = groups();
    list.setUpdateMode(false);
    list.clear();
    m_keys.clear();
    Library* const library = context();
    const std::vector<Library*> open = applicationLayer().openLibraries();
    // Only a library that is in the open list is remembered. For any other m_builtFor is null, so
    // the next librariesChanged fills the groups again unless context() is null by then.
    m_builtFor = std::ranges::find(open, library) != open.end() ? library : nullptr;
    switch (state().page) {
        case kVariables: {
            for (int32_t n = 0; n < fixed::kHashItems; ++n)
                addGroup(resourceText(TextId{kFixedVariableLines + n}), {nullptr, n + 1});
            std::vector<Library*> ordered;
            if (library) ordered.push_back(library);
            for (Library* other : open)
                if (other != library) ordered.push_back(other);
            for (Library* each : ordered) {
                // Classes of the context's library stand under their plain names; those of another
                // library get its name and a "." in front, which pasteText looks for later.
                const std::string prefix =
                    each == library ? std::string() : applicationLayer().libraryName(each) + kLibrarySeparator;
                for (auto listed = each->findClassOfKind(0, LibraryClassKind::File, {}); listed;
                     listed = each->findClassOfKind(listed->number, LibraryClassKind::File, {}))
                    addGroup(prefix + std::string(listed->name.view()), {each, static_cast<int32_t>(listed->number)});
            }
            break;
        }
        case kFunctions:
        case kConstants: {
            const auto& chosen = state().page == kFunctions ? functionGroups() : constantGroups();
            for (size_t n = 0; n < chosen.size(); ++n) addGroup(chosen[n].name, {nullptr, static_cast<int32_t>(n + 1)});
            break;
        }
        case kWords:
            for (size_t n = 0; n < std::size(kWordLineKeys); ++n)
                addGroup(resourceText(TextId{kFixedWordLines + static_cast<int32_t>(n)}), {nullptr, kWordLineKeys[n]});
            break;
        default: fatalError(ErrorCode{31040});
    }
    list.setCurrentLine(std::clamp(groupLine, 1, std::max(list.lineCount(), 1)));
    list.setUpdateMode(true);
    state().groupLine = list.currentLine();
    refillEntries(entryLine);
}

void CatalogWindow::refillEntries(int32_t entryLine) {
    ListField& list = entries();
    list.setUpdateMode(false);
    list.clear();
    int32_t topic = help_topic::kNone;
    const int32_t line = groups().currentLine();
    if (line >= 1 && static_cast<size_t>(line) <= m_keys.size()) {
        const GroupKey key = m_keys[static_cast<size_t>(line - 1)];
        const int32_t page = state().page;
        // The library is tested first: it marks a file class, whatever its number, so a class
        // number equal to a fixed key is not mistaken for a group of variables.
        if (page == kVariables && key.library) {
            addFieldEntries(*key.library, key.number);
        } else if (page == kVariables && key.number >= fixed::kLibraryVariables &&
                   key.number <= fixed::kLocalVariables) {
            addVariableEntries(kVariableGroups[key.number - 1]);
        } else if (page == kVariables && key.number == fixed::kHashItems) {
            addHashEntries();
            topic = help_topic::kHashItems;
        } else if (page == kFunctions || page == kConstants) {
            topic = page == kFunctions ? help_topic::kFunctions : help_topic::kConstants;
            const auto& chosen = page == kFunctions ? functionGroups() : constantGroups();
            const std::string& catalogue = interop::dllRegistry().catalogue();
            for (const uint16_t entry : chosen[static_cast<size_t>(key.number - 1)].entries) {
                const bool external = (entry & CatalogGroup::kExternalEntry) != 0;
                // The datum of a text is its distance from the first one, 30012 giving 12 and
                // 27005 giving 5, and is what the help goes by; an external keeps its marked
                // entry.
                const int32_t datum =
                    external ? entry : entry - (page == kFunctions ? kFirstFunctionText : kFirstConstantText);
                (void)list.insertLine(0, catalogEntryText(entry, page == kFunctions, catalogue), datum);
            }
        } else if (page == kWords) {
            addWordEntries(key.number);
            if (key.number != fixed::kExternals)
                topic = key.number == fixed::kDateCodes ? help_topic::kDateCodes : help_topic::kWords;
        }
    }
    if (auto* browser = dynamic_cast<BrowserList*>(&list)) browser->setHelpTopic(topic);
    list.setCurrentLine(std::clamp(entryLine, 1, std::max(list.lineCount(), 1)));
    list.setUpdateMode(true);
    state().entryLine = list.currentLine();
}

void CatalogWindow::addVariableEntries(int32_t group) {
    Library* const library = context();
    if (!library) return;
    // The empty prefix lets every name of the library through, and the group is picked out here.
    // The item's number becomes the datum, from which contextClick builds its ItemRef.
    itemNames().visitNamesWithPrefix({library, 0, 0}, {}, [&](const ItemRef& item, std::string_view name) {
        if (item.groupCode() == group) (void)entries().insertLine(0, name, item.itemNumber());
        return true;
    });
}

void CatalogWindow::addHashEntries() {
    const auto add = [&](int16_t item) {
        const CountedString name = itemNames().getItemName(ItemRef({context(), 0, 0}, kHashGroup, item));
        if (name.view().find('?') == std::string_view::npos || item == kHashItemShownAlways)
            (void)entries().insertLine(0, name.view(), item);
    };
    for (int16_t item = kFirstListedHashItem; item <= kLastHashItem; ++item) add(item);
    for (int16_t item = 1; item < kFirstListedHashItem; ++item) add(item);
}

void CatalogWindow::addFieldEntries(Library& library, int32_t fileClass) {
    itemNames().visitNamesWithPrefix({&library, 0, 0}, {}, [&](const ItemRef& item, std::string_view name) {
        if (item.groupCode() != fileClass || name.empty()) return true;
        // Only what follows the last "." is shown, "fPeople.Name" as "Name"; pasteText puts the
        // class in front again where it is needed.
        const size_t separator = name.rfind(kLibrarySeparator);
        (void)entries().insertLine(0, separator == std::string_view::npos ? name : name.substr(separator + 1),
                                   item.itemNumber());
        return true;
    });
}

void CatalogWindow::addWordEntries(int32_t key) {
    ListField& list = entries();
    switch (key) {
        case fixed::kWords:
            for (const int32_t number : kSqlWordTexts) (void)list.insertLine(0, resourceText(TextId{number}), number);
            return;
        case fixed::kDateCodes:
            for (int32_t number = kFirstDateCodeText; number <= kLastDateCodeText; ++number) {
                const std::string_view text = resourceText(TextId{number});
                if (text.empty()) break;
                (void)list.insertLine(0, text, number);
            }
            return;
        case fixed::kExternals: {
            ListValue lines;
            // After an error the list stays empty. The datum below is just the row, since the
            // externals have no help topic.
            if (interop::dllRegistry().listExternalsOfTag(lines, interop::TagIndex::Object) != ErrorCode::None) return;
            for (int32_t row = 1; row <= lines.rowCount(); ++row)
                (void)list.insertLine(0, lines.getRowText(row).view(), row);
            return;
        }
        default: fatalError(ErrorCode{31040});
    }
}

std::string CatalogWindow::pasteText(int32_t list) {
    const ListField& field = list == kGroupList ? groups() : entries();
    const int32_t line = field.currentLine();
    if (line == 0) return {};
    std::string text = field.lineText(line);
    if (list != kEntryList) return text;
    const int32_t groupLine = groups().currentLine();
    if (groupLine < 1 || static_cast<size_t>(groupLine) > m_keys.size()) return text;
    const GroupKey key = m_keys[static_cast<size_t>(groupLine - 1)];
    if (state().page == kVariables && key.library) {
        const std::string group = groups().lineText(groupLine);
        // A field gets its group's text in front if that text holds a "." or if the PrefixNames
        // preference is off: "OTHER.fPeople" and "Name" give "OTHER.fPeople.Name". With the
        // preference on, a field under a plain class name is pasted as "Name" alone.
        const bool prefixed = group.find(kLibrarySeparator) != std::string::npos ||
                              !applicationLayer().hasPreference(context(), LibraryPreference::PrefixNames);
        if (prefixed) text = group + kLibrarySeparator + text;
    } else if (state().page == kWords && key.number == fixed::kDateCodes) {
        text.erase(std::min(text.find(' '), text.find('=')));
    }
    return text;
}

bool CatalogWindow::groupListAction(int32_t control, const WindowAction& action) {
    switch (control) {
        case kGroupList:
            if (!action.is(WindowAction::Kind::Click)) return false;
            // The line is kept at once, so that a later refill can return to it; the entries of
            // the new group start at their first line.
            state().groupLine = groups().currentLine();
            refillEntries(1);
            return true;
        case kEntryList:
            if (!action.is(WindowAction::Kind::Click)) return false;
            state().entryLine = entries().currentLine();
            return true;
        case kPageChoice: {
            std::string text;
            const auto* choice = dynamic_cast<ComboField*>(findChild(kPageChoice));
            choosePage(choice ? choice->getChoice(text) : kVariables);
            return true;
        }
        case kKeepOpen:
            // The kept flag is changed first and the box then set from it, as keepsOpen reads the
            // flag and not the box.
            state().keepOpen = !state().keepOpen;
            setChecked(kKeepOpen, state().keepOpen);
            return true;
        case kSplitter: dragSplitter(); return true;
        default: return false;
    }
}

void CatalogWindow::contextClick(int32_t list, int32_t line, ScreenPoint point) {
    NativeWindow* native = nativeWindow();
    // A press on a group line counts for that line even if it is not the current one; a press on
    // an entry belongs to the current group, whose entries are the ones shown.
    const int32_t groupLine = list == kGroupList ? line : groups().currentLine();
    if (!native || groupLine < 1 || static_cast<size_t>(groupLine) > m_keys.size()) return;
    const GroupKey key = m_keys[static_cast<size_t>(groupLine - 1)];
    const bool variablesPage = state().page == kVariables;
    // Stays at the end of the table for file classes and on every other page, and that end is the
    // sign for no variables menu below.
    const auto* variables = variablesPage && !key.library
                                ? std::ranges::find(kGroupMenuLines, key.number, &GroupMenuLine::fixedLine)
                                : std::end(kGroupMenuLines);
    if (list == kGroupList) {
        if (variablesPage && key.library)
            return popupClassMenu(*native, {key.library, static_cast<ClassNumber>(key.number)}, point);
        if (variables == std::end(kGroupMenuLines)) return;
        MenuRef menu;
        if (!menu.find(kGroupMenu)) menu.create(kGroupMenu, {});
        menu.clearItems();
        menu.addItem(variables->group, std::string(resourceText(TextId{variables->text})) + std::string(kMoreMark), {},
                     context() != nullptr);
        const int32_t chosen = trackMenuCommand(menu, *native, point);
        menu.release();
        // The menu item's number is the group code, so the choice goes straight into the ItemRef.
        // Any other result opens nothing.
        if (chosen == variables->group) (void)ValuesWindow::openValuesWindow(ItemRef({context(), 0, 0}, chosen, 0));
        return;
    }
    // On the variables page an entry's datum is its item number, put there when the list was
    // filled.
    const int32_t datum = entries().getLineDatum(line);
    if (variablesPage && key.library)
        return popupItemMenu(*native, ItemRef({key.library, 0, 0}, key.number, static_cast<int16_t>(datum)), point);
    if (variables != std::end(kGroupMenuLines))
        popupItemMenu(*native, ItemRef({context(), 0, 0}, variables->group, static_cast<int16_t>(datum)), point);
}

void CatalogWindow::dragSplitter() {
    auto* bar = dynamic_cast<SplitterField*>(findChild(kSplitter));
    if (!bar) return;
    const int smallest = kSmallestListUnits * DialogScale::current().unitWidth / kUnitsPerCharacter;
    ScreenRect left = groups().rect();
    ScreenRect right = entries().rect();
    // With a unit width of 8 the smallest list is 60 * 8 / 4 = 120 pixels. Lists 200 and 300 wide
    // then let the bar move by -80 to 180 pixels.
    const int moved = std::clamp(bar->draggedDistance(), smallest - left.width(), right.width() - smallest);
    // Both lists and the bar move by the same distance, so the gap between the lists keeps its
    // width and the rectangles kept at closing still fit together.
    left.right += moved;
    right.left += moved;
    groups().setRect(left);
    entries().setRect(right);
    ScreenRect barRect = bar->rect();
    barRect.left += moved;
    barRect.right += moved;
    bar->setRect(barRect);
}

void CatalogWindow::librariesChanged() {
    if (context() == m_builtFor)
        refillEntries(state().entryLine);
    else
        refillGroups(state().groupLine, state().entryLine);
}

void CatalogWindow::windowClosing() {
    CatalogState& kept = state();
    // The lists have to exist still when this runs. Without a native window the window rectangle
    // kept earlier stays.
    kept.groupLine = groups().currentLine();
    kept.entryLine = entries().currentLine();
    if (NativeWindow* native = nativeWindow()) kept.window = native->getRect();
    kept.groups = groups().rect();
    kept.entries = entries().rect();
}

}  // namespace pardo
