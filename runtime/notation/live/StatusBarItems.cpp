/*
 * Answers scripted requests about a status bar and its panes, both for an open window and for a
 * window class stored in a library. Each request builds a BarOfOwner, which finds the window's own
 * bar or reads the class's into a ClassStatusBarView, so the items work through one LiveStatusBar
 * interface and keep just an owner and, for a pane, its position. StatusBarItem answers the bar's
 * settings and its group of panes, and StatusPaneItem answers one pane's flag word, width and
 * other settings. What neither recognises goes on to handleCommonRequest. Panes count from 1
 * throughout, and 0 stands for no pane.
 */
#include "runtime/notation/live/StatusBarItems.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "runtime/foundation/values/Constants.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryClassItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/live/LiveDispatchers.h"
#include "runtime/notation/live/WindowItems.h"
#include "runtime/systemtables/LibraryAppearance.h"

namespace pardo::paths {
namespace {

constexpr int16_t kPanesGroup = 801;
constexpr int16_t kCurrentPane = 803;
constexpr int16_t kShown = 804;
constexpr int16_t kFont = 465;
constexpr int16_t kFontSize = 466;
// The settings that StatusBarItem::answerSetting lets through. settingOf and changeSetting treat
// whatever has no case of its own as the font size, so a code added here needs a case in both.
constexpr int16_t kBarSettings[] = {kShown, kCurrentPane, kFont, kFontSize};
/// The font sizes that a status bar takes, in points.
constexpr int32_t kSmallestFontSize = 1;
constexpr int32_t kLargestFontSize = 72;

constexpr auto kStatusBarProperties =
    withCommonProperties(std::array<int16_t, 5>{kPanesGroup, kCurrentPane, kShown, kFont, kFontSize});

constexpr int16_t kPaneEnabled = 449;
constexpr int16_t kPaneAlignment = 494;
constexpr int16_t kPaneBorder = 802;
constexpr int16_t kPaneStretch = 810;
constexpr int16_t kPaneWidth = 404;
constexpr int16_t kPaneText = 444;
constexpr int16_t kProgressLeast = 806;
constexpr int16_t kProgressGreatest = 807;
constexpr int16_t kProgressPosition = 808;
constexpr int16_t kShowsProgress = 809;
/// A window class's panes keep only their flag words and widths.
constexpr auto kClassPaneProperties =
    withCommonProperties(std::array<int16_t, 5>{kPaneEnabled, kPaneAlignment, kPaneBorder, kPaneStretch, kPaneWidth});
// The list for an open window's panes, while a class's panes get the shorter one above;
// StatusPaneItem's constructor picks between them by the kind of owner.
constexpr auto kPaneProperties = withCommonProperties(
    std::array<int16_t, 13>{kPaneEnabled, kPaneAlignment, kPaneBorder, kPaneStretch, kPaneWidth, kPaneText, 250,
                            kProgressLeast, kProgressGreatest, kShowsProgress, kProgressPosition, 468, 416});

/// The pane's attributes that the status bar keeps for it as numbers.
constexpr int16_t kPaneAttributes[] = {kPaneWidth, 250, 416, 468};
/// The pane settings that an open window's panes answer beside their flag word.
constexpr int16_t kPaneSettings[] = {
    kPaneText, kProgressLeast, kProgressGreatest, kProgressPosition, kShowsProgress, kPaneWidth, 250, 416, 468};

/// The flag word of a pane: an enabled bit, the alignment in its low bits, and the groups of border and stretch bits,
/// each named by a constant of two values, 0 for none of the bits and 1 for all.
constexpr uint32_t kEnabledBit = 1U << 30;
// This mask also marks the setting that holds a number instead of a group of bits: constantOfFlags
// and flagsWithConstant compare a setting's bits with it to choose their way of working.
constexpr uint32_t kAlignmentBits = 0xF;
constexpr uint32_t kBorderBits = 0x70;
constexpr uint32_t kStretchBits = 0x380;
// A new pane starts enabled with 1 in its alignment bits, which makes the word 0x40000001, without
// border or stretch bits.
constexpr uint32_t kNewPaneFlags = kEnabledBit | 1;
constexpr ConstantRange kAlignmentConstants{475, 477};
constexpr ConstantRange kBorderConstants{681, 682};
constexpr ConstantRange kStretchConstants{170, 171};

constexpr int16_t kPaneMethods[] = {group_method::kFindByName, group_method::kFindByNumber, group_method::kFirst,
                                    group_method::kAdd,        group_method::kNext,         group_method::kRemove};
/// The add method takes the new pane's width, or nothing for the usual width; never narrower than the least.
constexpr uint16_t kAddPaneArguments = 0x0100;
constexpr int32_t kUsualPaneWidth = 60;
// Adding a pane raises a smaller width to this, while assigning a smaller width to a class's pane
// is refused.
constexpr int32_t kNarrowestPane = 10;
// At this count the class view's addPane returns 0, which the add method then answers as no item.
constexpr int32_t kMostPanes = 20;
constexpr TextId kAddPaneDescription{932};

/// The option column's bit that asks for the status bar.
constexpr int kOptionColumn = property_column::kColourFlags;
// The bit has the value 4 within a column that holds other options too, so a change must keep the
// rest of the column.
constexpr int32_t kStatusBarBit = 1 << 2;

/// A window class's status bar as the class stores it, read for one request; each change is written into the class
/// and the library's file. The first change of a class without a description makes one, of no panes.
class ClassStatusBarView final : public LiveStatusBar {
public:
    // When the class can't be opened both members stay empty, and the view then reports no panes
    // and refuses changes. An opened class without a description leaves just m_bar empty.
    explicit ClassStatusBarView(const ClassRef& ref) : m_ref(ref) {
        if (openWindowClassItems(ref, m_items)) m_bar = m_items->getClassStatusBar();
    }

    bool isOpen() const { return m_items.has_value(); }
    // With false here, StatusPaneItem::answerSetting offers the flag settings and the width but
    // none of the text and progress settings.
    bool isLive() const override { return false; }

    // True even for a class that has no description yet, since otherwise answerPanesGroup would
    // turn away the add method that makes the first one.
    bool exists() const override { return isOpen(); }
    bool isShown() const override { return isOpen() && (m_items->getClassColumn(kOptionColumn) & kStatusBarBit); }
    // Whether the bar shows is kept in the class's option column and not in its description, so
    // hiding the bar keeps its panes and font. With options 5, hiding gives 1 and showing again
    // gives 5.
    void setShown(bool shown) override {
        if (!isOpen()) return;
        const int32_t options = m_items->getClassColumn(kOptionColumn);
        m_items->setClassColumn(kOptionColumn, shown ? options | kStatusBarBit : options & ~kStatusBarBit);
        m_ref.library->writeClassData(m_ref.number, std::nullopt);
    }
    int32_t paneCount() const override { return m_bar ? static_cast<int32_t>(m_bar->panes.size()) : 0; }
    // A stored negative number is given out as 0, the number that setCurrentPane takes for no
    // pane.
    int32_t currentPane() const override { return m_bar ? std::max(m_bar->currentPane, 0) : 0; }
    // Zero is accepted even for a bar without panes and is stored as kNoPane. For a class without
    // a description this too makes one.
    bool setCurrentPane(int32_t pane) override {
        if (!isOpen() || pane < 0 || pane > paneCount()) return false;
        return change([&](ClassStatusBar& bar) { bar.currentPane = pane == 0 ? ClassStatusBar::kNoPane : pane; });
    }
    int32_t addPane(int32_t width) override {
        if (!isOpen() || paneCount() >= kMostPanes) return 0;
        change([&](ClassStatusBar& bar) { bar.panes.push_back({kNewPaneFlags, width}); });
        // The pane was appended, so the new count is also its position from 1; the caller uses it
        // to make the pane's item.
        return paneCount();
    }
    bool removePane(int32_t pane) override {
        if (!holds(pane)) return false;
        // The current pane has to follow the panes as they move down. With pane 3 current,
        // removing pane 2 makes 2 current, so the same pane stays chosen, and removing pane 3
        // leaves none.
        return change([&](ClassStatusBar& bar) {
            bar.panes.erase(bar.panes.begin() + (pane - 1));
            if (bar.currentPane == pane)
                bar.currentPane = ClassStatusBar::kNoPane;
            else if (bar.currentPane > pane)
                --bar.currentPane;
        });
    }

    // A class's panes have no texts or progress of their own: an open window gives them those.
    std::string paneText(int32_t) const override { return {}; }
    bool setPaneText(int32_t, std::string_view) override { return false; }
    bool showsProgress(int32_t) const override { return false; }
    bool setShowsProgress(int32_t, bool) override { return false; }
    int32_t progressBound(int32_t, bool) const override { return 0; }
    bool setProgressBound(int32_t, bool, int32_t) override { return false; }
    int32_t progressPosition(int32_t) const override { return 0; }
    bool setProgressPosition(int32_t, int32_t) override { return false; }

    int32_t fontSize() const override { return m_bar ? m_bar->font.size : 0; }
    bool setFontSize(int32_t points) override {
        // The size is stored in one byte. StatusBarItem::changeSetting has already held it to 1 to
        // 72, so the cast loses nothing; another caller must keep to that range as well.
        return isOpen() && change([&](ClassStatusBar& bar) { bar.font.size = static_cast<uint8_t>(points); });
    }
    std::optional<int32_t> paneAttribute(int32_t pane, int16_t property) const override {
        // The width is the one numeric attribute that a class stores for a pane. Nothing is
        // returned for the others or for a position outside the bar, and paneSettingOf reads that
        // as 0.
        if (!holds(pane) || property != kPaneWidth) return std::nullopt;
        return m_bar->panes[static_cast<size_t>(pane - 1)].width;
    }
    bool setPaneAttribute(int32_t pane, int16_t property, int32_t value) override {
        if (!holds(pane) || property != kPaneWidth || value < kNarrowestPane) return false;
        return change([&](ClassStatusBar& bar) { bar.panes[static_cast<size_t>(pane - 1)].width = value; });
    }
    std::optional<uint32_t> paneFlags(int32_t pane) const override {
        if (!holds(pane)) return std::nullopt;
        return m_bar->panes[static_cast<size_t>(pane - 1)].flags;
    }
    bool setPaneFlags(int32_t pane, uint32_t flags) override {
        if (!holds(pane)) return false;
        return change([&](ClassStatusBar& bar) { bar.panes[static_cast<size_t>(pane - 1)].flags = flags; });
    }
    FontRecord font() const override { return m_bar ? m_bar->font : FontRecord{}; }
    bool setFont(const FontRecord& font) override {
        return isOpen() && change([&](ClassStatusBar& bar) {
                   // A record with size 0 changes the face and keeps the bar's size: on a bar of
                   // 10 points it leaves 10, while a record of size 12 sets 12. The size must be
                   // taken before bar.font is overwritten.
                   const uint8_t size = font.size != 0 ? font.size : bar.font.size;
                   bar.font = font;
                   bar.font.size = size;
               });
    }

private:
    // Being true also means that m_bar has a value and that pane - 1 is a valid index, so the
    // methods that read or change a pane test this before they touch the list.
    bool holds(int32_t pane) const { return m_bar && pane >= 1 && pane <= paneCount(); }
    // Applies the change to a copy, or to an empty description when the class has none, then puts
    // the copy into the class's items and into m_bar before the library writes the class. The
    // answer is whether that write succeeded. It uses m_items unchecked, so callers first test
    // isOpen() or holds(), which can be true only after the items were opened.
    template <class Change>
    bool change(Change apply) {
        ClassStatusBar bar = m_bar.value_or(ClassStatusBar{});
        apply(bar);
        m_items->setClassStatusBar(bar);
        // The move empties the local copy, so it has to follow setClassStatusBar. Updating m_bar
        // lets a later call on this view, such as paneCount() in addPane, see the change.
        m_bar = std::move(bar);
        return m_ref.library->writeClassData(m_ref.number, std::nullopt) == DataFileError::None;
    }

    ClassRef m_ref;
    /// Reading a column of the class's properties loads it.
    mutable std::optional<ItemList> m_items;
    // Empty while the class has no description; the first change fills it.
    std::optional<ClassStatusBar> m_bar;
};

/// The status bar that a request goes to: the open window's, or the class's read for the request; none once the
/// window has closed or the class's library with it.
class BarOfOwner {
public:
    // For a class the pointer leads into this object's own m_class, so the object has to stay
    // where it was made for as long as the pointer is used. The request handlers keep it as a
    // local variable.
    explicit BarOfOwner(const StatusBarOwner& owner) {
        if (owner.isClass()) {
            m_class.emplace(owner.ref);
            if (m_class->isOpen()) m_bar = &*m_class;
        } else if (LiveWindow* window = owner.window.get()) {
            m_bar = &window->statusBar();
        }
    }
    LiveStatusBar* get() { return m_bar; }

private:
    std::optional<ClassStatusBarView> m_class;
    // Null when there is no bar to ask; the callers test it before use.
    LiveStatusBar* m_bar = nullptr;
};

/// The 1-based place in the current library's window font table of the entry whose face the font has, or of the
/// table's default entry; 0 without a current library.
int32_t fontPosition(const FontRecord& font) {
    const Library* library = notationHost().currentLibrary();
    if (!library) return 0;
    const FontTable& table = LibraryAppearance(*library).fontTable(FontTableChoice::First);
    for (size_t n = 0; n < table.fonts.size(); ++n)
        if (!font.name.empty() && table.fonts[n].name == font.name) return static_cast<int32_t>(n) + 1;
    return table.defaultIndex + 1;
}

/// The entry at the 1-based place of the current library's window font table; nothing outside the table.
std::optional<FontRecord> fontAt(int32_t position) {
    const Library* library = notationHost().currentLibrary();
    if (!library) return std::nullopt;
    // This must be the same table that fontPosition reads, so that a number read from the font
    // setting names the same entry when it is assigned.
    const FontTable& table = LibraryAppearance(*library).fontTable(FontTableChoice::First);
    if (position < 1 || position > static_cast<int32_t>(table.fonts.size())) return std::nullopt;
    return table.fonts[static_cast<size_t>(position - 1)];
}

// For a class this doesn't check that the library is still open, so callers ask isReachable first.
// The same holds for barItem.
std::unique_ptr<NotationItem> ownerItem(const StatusBarOwner& owner) {
    if (owner.isClass()) return makeLibraryClassItem(owner.ref, LibraryClassKind::Window);
    LiveWindow* window = owner.window.get();
    return window ? makeWindowInstanceItem(*window) : nullptr;
}

std::unique_ptr<NotationItem> barItem(const StatusBarOwner& owner) {
    if (owner.isClass()) return makeClassStatusBarItem(owner.ref);
    LiveWindow* window = owner.window.get();
    return window ? makeStatusBarItem(*window) : nullptr;
}

/// Whether the owner can still be reached: an open window, or a class whose library is open.
bool isReachable(const StatusBarOwner& owner) {
    return owner.isClass() ? notationHost().isOpenLibrary(owner.ref.library) : owner.window.get() != nullptr;
}

/// A flag-word setting: the bits that it reads and writes, and the constants that name its values.
struct FlagSetting {
    int16_t property;
    uint32_t bits;
    ConstantRange constants;
};
// answerFlagSetting finds its row here by the property code. A new row whose bits differ from
// kAlignmentBits is handled as a group that is set or cleared as a whole.
constexpr FlagSetting kFlagSettings[] = {
    {kPaneAlignment, kAlignmentBits, kAlignmentConstants},
    {kPaneBorder, kBorderBits, kBorderConstants},
    {kPaneStretch, kStretchBits, kStretchConstants},
};

/// The constant that names the setting's bits in the flag word: for the alignment the one whose value they hold,
/// for a group of bits the one of value 1 when any is set, else 0.
int constantOfFlags(const FlagSetting& setting, uint32_t flags) {
    const uint32_t bits = flags & setting.bits;
    // A group counts as set when even one of its bits is: border bits of 0x10 read as value 1,
    // just as 0x70 does.
    const int32_t value = setting.bits == kAlignmentBits ? static_cast<int32_t>(bits) : (bits != 0 ? 1 : 0);
    return findConstantByValue(setting.constants, value).value_or(0);
}

/// The flag word with the setting's bits given by a constant of its range: the alignment takes the constant's place
/// in the range, a group of bits is set by its second constant and cleared by its first.
uint32_t flagsWithConstant(const FlagSetting& setting, uint32_t flags, int constant) {
    const auto place = static_cast<uint32_t>(constant - setting.constants.first);
    if (setting.bits == kAlignmentBits) return (flags & ~kAlignmentBits) | place;
    return place != 0 ? flags | setting.bits : flags & ~setting.bits;
}

}  // namespace

StatusBarItem::StatusBarItem(LiveWindow* window, int16_t propertyCode)
    : NotationItem(ItemClass::StatusBar, propertyCode, kStatusBarProperties), m_owner{LiveWindowRef(window), {}} {}

StatusBarItem::StatusBarItem(const ClassRef& ref, int16_t propertyCode)
    : NotationItem(ItemClass::StatusBar, propertyCode, kStatusBarProperties), m_owner{{}, ref} {}

bool StatusBarItem::sameFields(const NotationItem& other) const {
    // The cast is valid only when the other item is a StatusBarItem too, so the caller must have
    // matched the classes first. Two items are then equal when they have the same owner, whatever
    // the bar holds.
    return m_owner == static_cast<const StatusBarItem&>(other).m_owner;
}

// The order matters: requests for the item itself or its owner come first and need no bar, then
// the panes group, which copes with a null bar, then the settings. What is left goes to the common
// handling, as do settings of a bar that can't be reached.
void StatusBarItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    const bool reachable = isReachable(m_owner);
    if (third == 0 && second == 0) {
        switch (first) {
            case property::kValue: return answerItem(result, reachable ? barItem(m_owner) : nullptr);
            case property::kOwner: return answerItem(result, reachable ? ownerItem(m_owner) : nullptr);
            default: break;
        }
    }
    // The bar is looked up anew for each request, so an item kept by a script follows later
    // changes and finds no bar once its window has closed.
    BarOfOwner bar(m_owner);
    if (first == kPanesGroup) return answerPanesGroup(bar.get(), request, call, result);
    if (first == property::kOwner && second == property::kCanUse && third == 0) return result.setInt(1);
    if (bar.get() && answerSetting(*bar.get(), request, call, result)) return;
    handleCommonRequest(request, call, result);
}

// Answers the group's own value, then its methods, and leaves the rest to the group defaults,
// which are told here what the group supports. The methods share two helpers: member turns the
// argument into a position, and element turns a position into an item.
void StatusBarItem::answerPanesGroup(LiveStatusBar* bar, Request request, const CallRecord& call, Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::StatusPane,
                                 .addArguments = kAddPaneArguments,
                                 .supported = kPaneMethods,
                                 .addDescription = kAddPaneDescription};
    // The group itself can be named without a bar, so this comes before the test for one.
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, *this, kPanesGroup));
    if (!bar || !bar->exists() || group.asked != 0) return answerGroupDefaults(*this, defaults, request, call, result);
    // Any position outside the bar answers none. The methods rely on this and pass 0 for a failed
    // search or a refused addition without a test of their own.
    auto element = [&](int32_t pane) {
        if (pane < 1 || pane > bar->paneCount()) return answerNone(result);
        auto item = std::make_unique<StatusPaneItem>(m_owner, pane);
        if (group.method == group_method::kFindByNumber) item->setByNumber(true);
        item->setParent(groupParent(call, *this, kPanesGroup));
        answerItem(result, std::move(item));
    };
    // A pane item of another window or class gives 0, so its position is never applied to this
    // bar.
    const auto member = [&] {
        const auto item = argumentOfClass<StatusPaneItem>(call, 1);
        return item && item->owner() == m_owner ? item->pane() : 0;
    };
    switch (group.method) {
        case group_method::kFindByName:
        // A pane's name is its number written as text, so finding by name reads the argument as a
        // number too.
        case group_method::kFindByNumber: return element(argumentInt(call, 1));
        case group_method::kFirst: return element(1);
        case group_method::kNext: {
            const int32_t pane = member();
            // The test keeps an unsuitable argument from becoming 0 + 1, which would answer the
            // first pane. After the last of three panes, position 4 is outside the bar and answers
            // none, which ends a loop over the panes.
            return element(pane > 0 ? pane + 1 : 0);
        }
        case group_method::kAdd: {
            const int32_t width = call.argumentCount() >= 1 ? argumentInt(call, 1) : kUsualPaneWidth;
            // An argument of 4 asks for a width of 10, and no argument for 60.
            return element(bar->addPane(std::max(width, kNarrowestPane)));
        }
        case group_method::kRemove: return answerFlag(result, bar->removePane(member()));
        default: break;
    }
    answerGroupDefaults(*this, defaults, request, call, result);
}

// Returning false means that the request wasn't handled and the result is untouched, so the caller
// passes it to the common handling. A refused value is different: it is handled, with 0 as the
// result.
bool StatusBarItem::answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    if (third != 0 || std::ranges::find(kBarSettings, first) == std::end(kBarSettings)) return false;
    switch (second) {
        case property::kValue: result.setInt(settingOf(bar, first)); return true;
        case property::kAssign:
            // An assignment without a value is left to the common handling and changes nothing.
            if (call.argumentCount() < 1) return false;
            result.setInt(changeSetting(bar, first, argumentInt(call, 1)) ? 1 : 0);
            return true;
        case property::kCanAssign: result.setInt(1); return true;
        default: return false;
    }
}

int32_t StatusBarItem::settingOf(const LiveStatusBar& bar, int16_t setting) {
    switch (setting) {
        case kShown: return bar.isShown() ? 1 : 0;
        case kCurrentPane: return bar.currentPane();
        case kFont: return fontPosition(bar.font());
        default: return bar.fontSize();
    }
}

// The ranges for the current pane and the font size are checked here, before the bar is called,
// and hold for open windows and classes alike. Showing takes any number other than 0 as yes.
bool StatusBarItem::changeSetting(LiveStatusBar& bar, int16_t setting, int32_t value) {
    switch (setting) {
        case kShown: bar.setShown(value != 0); return true;
        case kCurrentPane: return value >= 0 && value <= bar.paneCount() && bar.setCurrentPane(value);
        case kFont: {
            const std::optional<FontRecord> font = fontAt(value);
            // A position outside the font table, or no current library, gives no font, and the
            // assignment answers 0.
            return font && bar.setFont(*font);
        }
        default: return value >= kSmallestFontSize && value <= kLargestFontSize && bar.setFontSize(value);
    }
}

// A pane.

StatusPaneItem::StatusPaneItem(const StatusBarOwner& owner, int32_t pane, int16_t propertyCode)
    : NotationItem(
          ItemClass::StatusPane, propertyCode,
          owner.isClass() ? std::span<const int16_t>(kClassPaneProperties) : std::span<const int16_t>(kPaneProperties)),
      m_owner(owner),
      m_pane(pane) {}

bool StatusPaneItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const StatusPaneItem&>(other);
    // An item knows its pane by position alone. After pane 2 is removed, an item made for pane 3
    // names the pane that was fourth.
    return m_owner == item.m_owner && m_pane == item.m_pane;
}

bool StatusPaneItem::appendSegmentTokens(PathWriter& out) const {
    if (propertyCode() != property::kNone) return NotationItem::appendSegmentTokens(out);
    // The position is written as a numbered segment; an item that carries a property code leaves
    // its tokens to the base class instead.
    out.addNumber(SegmentKind::Number, m_pane, flags());
    return true;
}

void StatusPaneItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    const bool reachable = isReachable(m_owner);
    // This needs just the stored position, so it comes before anything that asks for the owner or
    // the bar.
    if (answerNumberAndUse(request, m_pane, result)) return;
    if (third == 0 && second == 0) {
        switch (first) {
            case property::kValue:
                return answerItem(result, reachable ? std::make_unique<StatusPaneItem>(m_owner, m_pane) : nullptr);
            case property::kName: return result.setText(std::to_string(m_pane));
            case property::kOwner:
                // A pane's owner is the panes group, not the bar itself, so the answer is a
                // property item for the group placed under the bar's item.
                return answerItem(result, reachable ? makeItem<PropertyItem>(barItem(m_owner), kPanesGroup) : nullptr);
            default: break;
        }
    }
    BarOfOwner bar(m_owner);
    if (bar.get() && m_pane > 0 && answerSetting(*bar.get(), request, call, result)) return;
    handleCommonRequest(request, call, result);
}

// Flag settings are tried first because open windows and classes both have them. Past those, a
// class's pane answers its width alone, and an open window's pane answers the codes in
// kPaneSettings.
bool StatusPaneItem::answerSetting(LiveStatusBar& bar, Request request, const CallRecord& call, Value& result) const {
    const auto [first, second, third] = request.codes;
    if (third != 0 || !bar.exists()) return false;
    if (answerFlagSetting(bar, request, call, result)) return true;
    const bool known =
        first == kPaneWidth || (bar.isLive() && std::ranges::find(kPaneSettings, first) != std::end(kPaneSettings));
    if (!known) return false;
    switch (second) {
        case property::kValue:
            // The text is the one setting here that isn't a number, so it is split off both in
            // reading and in assigning.
            if (first == kPaneText)
                result.setText(bar.paneText(m_pane));
            else
                result.setInt(paneSettingOf(bar, first));
            return true;
        case property::kAssign: {
            if (call.argumentCount() < 1) return false;
            const bool taken = first == kPaneText ? bar.setPaneText(m_pane, argumentText(call, 1))
                                                  : changePaneSetting(bar, first, argumentInt(call, 1));
            result.setInt(taken ? 1 : 0);
            return true;
        }
        case property::kCanAssign: result.setInt(1); return true;
        default: return false;
    }
}

bool StatusPaneItem::answerFlagSetting(LiveStatusBar& bar, Request request, const CallRecord& call,
                                       Value& result) const {
    const auto [first, second, third] = request.codes;
    // For kPaneEnabled, which has no row in the table, this is the end position and must not be
    // dereferenced. That is why the branches below test for kPaneEnabled before they use the
    // setting.
    const auto setting = std::ranges::find(kFlagSettings, first, &FlagSetting::property);
    if (first != kPaneEnabled && setting == std::end(kFlagSettings)) return false;
    const std::optional<uint32_t> flags = bar.paneFlags(m_pane);
    // No flag word means that the bar has no such pane, for instance after a removal.
    if (!flags) return false;
    switch (second) {
        case property::kValue:
            if (first == kPaneEnabled) return result.setInt((*flags & kEnabledBit) ? 1 : 0), true;
            result.setText(constantNameOf(constantOfFlags(*setting, *flags)));
            return true;
        case property::kAssign: {
            if (call.argumentCount() < 1) return false;
            Value argument;
            call.argument(1, argument);
            // Stays empty when the argument doesn't suit the setting; the bar is then not called
            // and the answer is 0.
            std::optional<uint32_t> changed;
            if (first == kPaneEnabled) {
                bool ok = false;
                const int32_t on = argument.getInt(&ok);
                // Just 0 and 1 are taken, so 2 is refused and not read as yes. The other bits of
                // the word are kept.
                if (ok && (on == 0 || on == 1)) changed = on ? *flags | kEnabledBit : *flags & ~kEnabledBit;
            } else if (const auto constant = argument.constantNumberInRange(setting->constants)) {
                changed = flagsWithConstant(*setting, *flags, *constant);
            }
            result.setInt(changed && bar.setPaneFlags(m_pane, *changed) ? 1 : 0);
            return true;
        }
        case property::kCanAssign: result.setInt(1); return true;
        default: return false;
    }
}

int32_t StatusPaneItem::paneSettingOf(const LiveStatusBar& bar, int16_t setting) const {
    // These codes go to the bar unchanged, and one that it has no value for reads as 0.
    if (std::ranges::find(kPaneAttributes, setting) != std::end(kPaneAttributes))
        return bar.paneAttribute(m_pane, setting).value_or(0);
    switch (setting) {
        case kProgressLeast: return bar.progressBound(m_pane, false);
        case kProgressGreatest: return bar.progressBound(m_pane, true);
        case kProgressPosition: return bar.progressPosition(m_pane);
        // Reached for kShowsProgress, the one code of kPaneSettings left after the attributes, the
        // text and the cases above. A new code there needs its own case here and in
        // changePaneSetting.
        default: return bar.showsProgress(m_pane) ? 1 : 0;
    }
}

bool StatusPaneItem::changePaneSetting(LiveStatusBar& bar, int16_t setting, int32_t value) const {
    // The bar decides whether the value is acceptable; no range is checked here, and its answer
    // becomes the result of the assignment.
    if (std::ranges::find(kPaneAttributes, setting) != std::end(kPaneAttributes))
        return bar.setPaneAttribute(m_pane, setting, value);
    switch (setting) {
        case kProgressLeast: return bar.setProgressBound(m_pane, false, value);
        case kProgressGreatest: return bar.setProgressBound(m_pane, true, value);
        case kProgressPosition: return bar.setProgressPosition(m_pane, value);
        default: return bar.setShowsProgress(m_pane, value != 0);
    }
}

std::span<const int16_t> statusBarProperties() {
    return kStatusBarProperties;
}

std::unique_ptr<NotationItem> makeStatusBarItem(LiveWindow& window) {
    // The bar's item is placed under the window's item, so a path made from it leads through the
    // window. The class version below does the same with the class's item in the library.
    return makeItem<StatusBarItem>(makeWindowInstanceItem(window), &window);
}

std::unique_ptr<NotationItem> makeClassStatusBarItem(const ClassRef& ref) {
    return makeItem<StatusBarItem>(makeLibraryClassItem(ref, LibraryClassKind::Window), ref);
}

}  // namespace pardo::paths
