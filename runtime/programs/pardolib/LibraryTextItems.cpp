/*
 * Carries the windows and reports of a library between their text lines and their stored classes.
 * The parse functions only turn a line into an entry and give nothing when it does not fit. The
 * build functions open an ItemList on the class, store what an entry holds and report a name or
 * value that cannot be used as a Problem. The dump functions read the same class back and append
 * lines that the parse functions take, so the two sides share their header words, ranges and
 * quoting helpers and have to change together. Report settings are one block, which each builder
 * reads, alters in part and writes back.
 */
#include "runtime/programs/pardolib/LibraryTextItems.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <charconv>
#include <limits>
#include <map>
#include <vector>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/exchange/ExchangeFormats.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/ItemLooks.h"
#include "runtime/programs/pardolib/LibraryTextQuoting.h"
#include "runtime/systemtables/FontTables.h"
#include "runtime/systemtables/SystemTables.h"

namespace pardo::library_text {
namespace {

/// Attribute numbers of item descriptors stay below this.
constexpr int kAttributeLimit = 128;
// Stands between the lines of an item's text in its entry. itemText takes its absence to mean a
// single line, which may be quoted, and turns it into a line feed otherwise.
constexpr char kItemLineEnd = '\r';
/// The bit of an item's second option word that keeps it where it is.
constexpr uint32_t kLockedBit = item_bits::kFixedAppearance;

/// The words that a number follows at the end of an item's line, the member of the entry that takes the number and
/// the least and greatest numbers that the item can keep; none is 0. A button without an icon has the number -1.
struct NumberWord {
    std::string_view word;
    // A pointer to member, so that one branch of parseItemLine can check and store the number of
    // any word in the table.
    int32_t ItemEntry::*field;
    int32_t least;
    int32_t most;
};
constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();
/// A button's modes are 0 to 2, an entry field's styles 0 to 4; an item's float flags are a byte.
constexpr int32_t kLastMode = 2;
constexpr int32_t kLastStyle = 4;
constexpr int32_t kLastFloats = std::numeric_limits<uint8_t>::max();
constexpr NumberWord kNumberWords[] = {
    {kContainerWord, &ItemEntry::container, 1, kNoLimit}, {kIconWord, &ItemEntry::icon, -1, kNoLimit},
    {kModeWord, &ItemEntry::mode, 1, kLastMode},          {kStyleWord, &ItemEntry::style, 1, kLastStyle},
    {kFloatWord, &ItemEntry::floats, 1, kLastFloats},     {kGroupWord, &ItemEntry::group, 1, kNoLimit},
};
/// Appearance attribute 10, the edges that an item follows as its window grows.
constexpr int kFloatAttribute = 10;

/// The appearance attributes that `look` carries: 1 to 14, but for the float flags, which have their own word, and
/// the whole font, which attributes 5 to 7 keep in parts. Colours are written in hexadecimal.
constexpr int kFirstLook = 1, kLastLook = 14, kWholeFont = 11;
// This list matters only for writing: lookValue takes either base for every attribute, so `3=0x10`
// and `3=16` read alike.
constexpr int kColourAttributes[] = {1, 2, 12, 13};
constexpr char kLookSeparator = '=';
constexpr std::string_view kLookHexMark = "0x";
constexpr int kLookHexBase = 16;
constexpr int kDecimalBase = 10;

// Both directions ask this: lookPair refuses other numbers and lookText skips them. Attribute 9
// passes, 10 and 11 do not, 12 passes again.
bool isLookAttribute(int attribute) {
    return attribute >= kFirstLook && attribute <= kLastLook && attribute != kFloatAttribute && attribute != kWholeFont;
}

/// Whether the text holds the attribute for the current item: every attribute that its kind has, and a box's border
/// style.
bool holdsLook(ItemList& items, int attribute) {
    // The second test lets a box's border style through even where hasStyleAttribute denies it.
    // buildItems and lookText both ask here, so an attribute that is written is also one that is
    // taken back.
    return items.hasStyleAttribute(attribute) ||
           (attribute == kBoxBorderAttribute && items.itemKind() == background_kind::kBox);
}

/// A number written in decimal, or in hexadecimal behind "0x".
std::optional<uint32_t> lookValue(std::string_view word) {
    // The whole word has to be digits of its base: `0x1F` and `31` both give 31, while a bare
    // `0x`, a sign, trailing characters or a value beyond 32 bits give nothing.
    const bool hex = word.starts_with(kLookHexMark);
    if (hex) word.remove_prefix(kLookHexMark.size());
    uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(word.data(), word.data() + word.size(), value, hex ? kLookHexBase : kDecimalBase);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

/// One `ATTRIBUTE=VALUE` word of a look; none for a word that is no such pair.
std::optional<std::pair<int, uint32_t>> lookPair(std::string_view word) {
    // parseItemLine uses the result both as a test for a look word and as its value. `1=0xFF`
    // gives {1, 255}; `10=4` gives nothing, since 10 is no look attribute.
    const size_t separator = word.find(kLookSeparator);
    if (separator == std::string_view::npos) return std::nullopt;
    int attribute = 0;
    const std::string_view number = word.substr(0, separator);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), attribute);
    const std::optional<uint32_t> value = lookValue(word.substr(separator + 1));
    if (error != std::errc() || end != number.data() + number.size() || !isLookAttribute(attribute) || !value)
        return std::nullopt;
    return std::pair{attribute, *value};
}

std::string lookPairText(int attribute, uint32_t value) {
    // Attribute 1 with 255 becomes `1=0xFF`, attribute 3 with 12 becomes `3=12`. The upper-case
    // digits read back, as from_chars takes both cases.
    if (std::ranges::find(kColourAttributes, attribute) != std::end(kColourAttributes))
        return fmt::format("{}{}{}{:X}", attribute, kLookSeparator, kLookHexMark, value);
    return fmt::format("{}{}{}", attribute, kLookSeparator, value);
}

std::optional<int32_t> number(std::string_view word) {
    // The word must be a decimal number from end to end: a minus sign is taken, but a plus sign,
    // an empty word, `12a` or a value beyond 32 bits gives nothing.
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

constexpr char kQuote = '"';

/// The length of the quoted word at the front of the text, its quotes included; a quote inside it is doubled. None
/// when the closing quote is missing.
std::optional<size_t> quotedLength(std::string_view text) {
    // Starts behind the opening quote, which the caller has already seen. In `"a""b" 5` the quotes
    // at 2 and 3 are a pair and are stepped over; the one at 5 has a blank behind it, so the
    // length is 6.
    for (size_t at = 1; at < text.size(); ++at) {
        if (text[at] != kQuote) continue;
        if (at + 1 < text.size() && text[at + 1] == kQuote) {
            ++at;
            continue;
        }
        return at + 1;
    }
    return std::nullopt;
}

/// The words of the text, split at blanks; a word in quotes may hold blanks. Nothing for an unclosed quote.
std::optional<std::vector<std::string_view>> words(std::string_view text) {
    // The words are views into the caller's text, quotes still on, and are valid only as long as
    // that text is.
    std::vector<std::string_view> found;
    while (!text.empty()) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        // Only a quote at the front of a word opens a quoted one; for any other word the next
        // blank, or the end of the text, is the limit.
        size_t end = std::min(text.find(' '), text.size());
        if (text.front() == kQuote) {
            const std::optional<size_t> quoted = quotedLength(text);
            // A closing quote must be followed by a blank or the end of the text, so `"a"b` makes
            // the whole line unreadable instead of giving two words.
            if (!quoted || (*quoted < text.size() && text[*quoted] != ' ')) return std::nullopt;
            end = *quoted;
        }
        found.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return found;
}

// The counterpart of unquoted: `a"b` becomes `"a""b"`, which words() keeps as one word.
std::string quoted(std::string_view text) {
    std::string out(1, kQuote);
    for (const char c : text) {
        out += c;
        if (c == kQuote) out += kQuote;
    }
    return out + kQuote;
}

/// The format as the item line writes it: in quotes, a quote doubled; a format that holds a control character,
/// which no line carries, behind `escaped` with the escapes of the free texts.
std::string formatText(std::string_view format) {
    if (std::ranges::none_of(format, isControlCharacter)) return quoted(format);
    // The line's words split at a lone quote: the escaped text names its quotes by their number.
    std::string written = writtenText(format);
    std::string inside;
    // Walks the text between the outer quotes, which are put on again at the end. An escaped quote
    // becomes its number, because quotedLength knows nothing of backslashes and would end the word
    // there.
    for (size_t at = 1; at + 1 < written.size(); ++at) {
        if (written[at] == '\\' && written[at + 1] == kQuote) {
            inside += "\\x22";
            ++at;
            continue;
        }
        inside += written[at];
        // The character behind a backslash is copied along with it. Otherwise the second half of
        // an escaped backslash could be taken for the start of the next escape, and a quote escape
        // behind it would be missed.
        if (written[at] == '\\') inside += written[++at];
    }
    return fmt::format("{} {}{}{}", kEscapedWord, kQuote, inside, kQuote);
}

/// The text of a quoted word; none for a word that is not in quotes.
std::optional<std::string> unquoted(std::string_view word) {
    // Relies on words() for the inside: there quotes come only in pairs, so the second of each
    // pair can be skipped unseen. `"a""b"` gives `a"b`; a lone quote is too short and gives
    // nothing.
    if (word.size() < 2 || word.front() != kQuote || word.back() != kQuote) return std::nullopt;
    std::string text;
    for (size_t at = 1; at + 1 < word.size(); ++at) {
        text += word[at];
        if (word[at] == kQuote) ++at;
    }
    return text;
}

/// The name of the file class that has the record; empty for none.
std::string fileClassName(Library& library, int32_t record) {
    // Locked file classes too: locking hides a class.
    constexpr ClassFilter kEvery{.includeAll = true};
    // Each search goes on from the number of the class found last, so this is a walk over all file
    // classes that ends at the first one with the record.
    for (auto listed = library.findClassOfKind(0, LibraryClassKind::File, kEvery); listed;
         listed = library.findClassOfKind(listed->number, LibraryClassKind::File, kEvery))
        if (static_cast<int32_t>(library.fileClassRecord(listed->number)) == record)
            return std::string(listed->name.view());
    return {};
}

/// The item's text as the text gives it: the lines of the block, one to a line, or the text of the one quoted line
/// that holds a text which lines could not carry.
std::string itemText(const ItemEntry& entry) {
    std::string text = entry.text.text;
    const bool oneLine = text.find(kItemLineEnd) == std::string::npos;
    // Undoes writtenText for a single plain line. Calculations, grids and texts of several lines
    // are taken literally, and dumpItems accordingly never quotes a calculation or a grid.
    if (oneLine && !entry.calculated && entry.kind != item_kind::kGrid) return readText(text);
    std::ranges::replace(text, kItemLineEnd, '\n');
    return text;
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(' ') == std::string_view::npos;
}

/// Whether a text of lines reads back otherwise when it is written a line at a time: a blank line at its start or
/// end, or one of blanks alone, is no part of a block, and a control character other than the line feed has no place
/// in a line. A single line is quoted as any free text is.
bool needsOneQuotedLine(std::string_view text) {
    if (text.find('\n') == std::string_view::npos) return writtenText(text) != text;
    if (std::ranges::any_of(text, [](char c) { return c != '\n' && isControlCharacter(c); })) return true;
    std::vector<std::string_view> lines;
    // The loop runs once more when the text ends in a line feed: `a` and a line feed give the
    // lines `a` and an empty one. That last blank line then forces quoting, without which the
    // final line feed would be lost.
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (isBlankLine(lines.front()) || isBlankLine(lines.back())) return true;
    // Inside the text an empty line is allowed and only one of blanks alone counts; at either end
    // the test above refuses both.
    return std::ranges::any_of(lines, [](std::string_view line) { return !line.empty() && isBlankLine(line); });
}

/// The kinds of stored data that hold the tokens of a calculation rather than a text.
bool isCalculationKind(uint8_t kind) {
    return kind == parameter_kind::kTokens || kind == parameter_kind::kKind14 || kind == parameter_kind::kKind28 ||
           kind == static_cast<uint8_t>(CalculationKind::ItemReference);
}

/// Stores the item's calculation as tokens of the kind that its item kind reads, a plain calculation for an item
/// that reads a text.
Problem storeCalculation(ItemList& items, const ItemEntry& item, const std::string& text) {
    // dumpItems recognises a calculation by the same set of kinds, so what is stored here is
    // written again behind the calculation word.
    const uint8_t kind =
        isCalculationKind(items.defaultParameterKind()) ? items.defaultParameterKind() : parameter_kind::kTokens;
    MemHandle tokens;
    const Notation::TextError error =
        calculationText().tokenizeText(items.getScope(), static_cast<CalculationKind>(kind), text, tokens);
    if (error.code != ErrorCode::None) {
        const std::string_view why = resourceText(TextId{static_cast<int32_t>(error.code)});
        // The column counts from one and includes the indent of the text block: with an indent of
        // 4, an error at start 2 is told at column 7.
        return {item.text.firstLine, item.text.indent + static_cast<int>(error.start) + 1,
                why.empty() ? std::string("The calculation cannot be read.") : std::string(why)};
    }
    items.setItemData(kind, tokens.bytes());
    return {};
}

// buildItems and dumpItems both take their fonts from here. They need the same table, since the
// dump leaves out a look that equals the default and the build has to give that default again.
FontTable fontsOnOpening(Library& library, bool report) {
    return system_tables::fontTableOnOpening(library, report ? FontTableKind::Report : FontTableKind::Window);
}

/// Gives the new item the default font and size of the library's windows or reports, which a new item takes in
/// design; the text does not hold an item's appearance.
void giveLibraryFont(ItemList& items, const FontTable& fonts) {
    for (const AttrValue::Kind kind : {AttrValue::Kind::FontIndex, AttrValue::Kind::FontSize}) {
        if (items.hasStyleAttribute(static_cast<int>(kind)))
            items.setStyleAttribute(AttrValue::defaultFor(kind, fonts));
    }
}

/// The look of the current item: each attribute whose value is not the one that the item took when it was added.
std::string lookText(ItemList& items, const FontTable& fonts) {
    // Attributes at their default are left out, because a newly added item has them anyway. An
    // item with nothing else gives an empty string and not a look word on its own, which
    // parseItemLine could not read.
    std::string text;
    for (int attribute = kFirstLook; attribute <= kLastLook; ++attribute) {
        if (!isLookAttribute(attribute) || !holdsLook(items, attribute)) continue;
        const AttrValue value = items.getStyleAttribute(attribute);
        if (value.equals(ItemList::newItemStyle(items.itemKind(), attribute, fonts))) continue;
        text += fmt::format(" {}", lookPairText(attribute, value.payload()));
    }
    return text.empty() ? text : fmt::format(" {}{}", kLookWord, text);
}

}  // namespace

std::string writtenName(const ItemScope& scope, const ItemRef& item) {
    // A reference without a live object is first rebuilt in the given scope from its group code
    // and item number, and the name is then asked for that one.
    const ItemRef seen = item.liveObject() ? item : ItemRef(scope, item.groupCode(), item.itemNumber());
    return std::string(itemNames().writtenItemName(seen).view());
}

std::optional<ItemEntry> parseItemLine(std::string_view rest) {
    // Five numbers are read from the front and everything else from the back, because the options
    // are a run of bare numbers whose length the line does not tell. `end` is the limit of the
    // words not yet read. With two options followed by a mode word and its number there are nine
    // words: the mode takes `end` from 9 to 7, and words 5 and 6 remain as options.
    const std::optional<std::vector<std::string_view>> split = words(rest);
    if (!split) return std::nullopt;
    const std::vector<std::string_view>& parts = *split;
    constexpr size_t kGeometry = 5;
    if (parts.size() < kGeometry) return std::nullopt;
    ItemEntry entry;
    std::array<int32_t, kGeometry> values{};
    for (size_t i = 0; i < kGeometry; ++i) {
        const auto value = number(parts[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    entry.kind = static_cast<int16_t>(values[0]);
    entry.top = static_cast<int16_t>(values[1]);
    entry.left = static_cast<int16_t>(values[2]);
    entry.height = static_cast<int16_t>(values[3]);
    entry.width = static_cast<int16_t>(values[4]);
    size_t end = parts.size();
    // The format comes last: its kind and its stored text in quotes, or escaped.
    if (end >= kGeometry + 4 && parts[end - 4] == kFormatWord && parts[end - 2] == kEscapedWord) {
        const auto kind = number(parts[end - 3]);
        const std::string_view written = parts[end - 1];
        if (!kind || written.size() < 2 || written.front() != kQuote || written.back() != kQuote) return std::nullopt;
        entry.formatKind = *kind;
        // The escaped word goes to readText with its quotes on. The plain form below goes through
        // unquoted, which knows doubled quotes but no escapes.
        entry.format = readText(written);
        end -= 4;
    } else if (end >= kGeometry + 3 && parts[end - 3] == kFormatWord) {
        const auto kind = number(parts[end - 2]);
        std::optional<std::string> text = unquoted(parts[end - 1]);
        if (!kind || !text) return std::nullopt;
        entry.formatKind = *kind;
        entry.format = std::move(*text);
        end -= 3;
    }
    const auto numberWord = [](std::string_view word) {
        return std::ranges::find(kNumberWords, word, &NumberWord::word);
    };
    // Takes these words off the end in whatever order they stand, until one is met that belongs to
    // none of them; the checks behind the loop then decide about it.
    while (end > kGeometry) {
        // Stays empty when just one word is left behind the geometry, so that the item's width is
        // never taken for a word that announces a value.
        const std::string_view before = end >= kGeometry + 2 ? parts[end - 2] : std::string_view();
        if (lookPair(parts[end - 1])) {
            size_t first = end - 1;
            while (first > kGeometry && lookPair(parts[first - 1])) --first;
            // Pairs count only as a run with the look word directly in front. With that word at 7
            // and pairs at 8 and 9, `first` stops at 8, both pairs are kept in written order and
            // `end` becomes 7. Pairs without the word spoil the line.
            if (first <= kGeometry || parts[first - 1] != kLookWord) return std::nullopt;
            for (size_t at = first; at < end; ++at) entry.look.push_back(*lookPair(parts[at]));
            end = first - 1;
        } else if (before == kDataNameWord) {
            entry.dataName = std::string(parts[end - 1]);
            end -= 2;
        } else if (const auto* named = numberWord(before); named != std::end(kNumberWords)) {
            const auto value = number(parts[end - 1]);
            // Zero needs its own test because the icon's range starts at -1 and so includes it. In
            // the entry 0 means that the word was not given, and the dump never writes it.
            if (!value || *value < named->least || *value > named->most || *value == 0) return std::nullopt;
            entry.*(named->field) = *value;
            end -= 2;
        } else if (parts[end - 1] == kLockedWord) {
            entry.locked = true;
            --end;
        } else {
            break;
        }
    }
    // From here the order is fixed: dumpItems writes options, section, calculation word, so going
    // backwards the calculation word has to come off before the section can be found at its
    // distance from the end.
    if (end > kGeometry && parts[end - 1] == kCalculationWord) {
        entry.calculated = true;
        --end;
    }
    constexpr size_t kSectionWords = std::tuple_size_v<decltype(entry.section)>;
    if (end >= kGeometry + kSectionWords + 1 && parts[end - kSectionWords - 1] == kSectionWord) {
        for (size_t word = 0; word < kSectionWords; ++word) {
            const auto value = number(parts[end - kSectionWords + word]);
            if (!value) return std::nullopt;
            entry.section[word] = static_cast<int16_t>(*value);
        }
        end -= kSectionWords + 1;
    }
    for (size_t i = kGeometry; i < end; ++i) {
        // All that is left must be options from 1 to 127. An unknown or misplaced word stops here
        // as well, since it is no number, and the whole line is refused.
        const auto option = number(parts[i]);
        if (!option || *option < 1 || *option >= kAttributeLimit) return std::nullopt;
        entry.options.push_back(*option);
    }
    return entry;
}

namespace window_bars {
// The class's option column holds the bars: bit 1 the menu bar, bit 2 the status bar, bits 3 to 5 the toolbar's
// edge and bit 6 its large buttons.
constexpr int32_t kMenuBar = 1 << 1;
constexpr int32_t kStatusBar = 1 << 2;
constexpr int kEdgeShift = 3;
constexpr int32_t kEdgeMask = 7 << kEdgeShift;
constexpr int32_t kLargeButtons = 1 << 6;
// The bits that the bars line owns: 2 + 4 + 56 + 64 = 126. buildBars clears exactly these before
// it sets new ones, so a bar bit missing here would stay set from an earlier value.
constexpr int32_t kAll = kMenuBar | kStatusBar | kEdgeMask | kLargeButtons;
constexpr int kLastEdge = 4;
constexpr size_t kNumbers = 4;
}  // namespace window_bars

std::optional<WindowBarsEntry> parseBarsLine(std::string_view rest) {
    std::array<int, window_bars::kNumbers> numbers{};
    for (int& n : numbers) {
        const auto value = number(takeWord(rest));
        if (!value) return std::nullopt;
        n = *value;
    }
    // Words beyond the four numbers make the line invalid instead of being passed over.
    if (!rest.empty()) return std::nullopt;
    const auto flag = [](int n) { return n == 0 || n == 1; };
    if (!flag(numbers[0]) || !flag(numbers[1]) || numbers[2] < 0 || numbers[2] > window_bars::kLastEdge ||
        !flag(numbers[3]))
        return std::nullopt;
    return WindowBarsEntry{numbers[0] == 1, numbers[1] == 1, numbers[2], numbers[3] == 1, 0};
}

void buildBars(Library& library, ClassNumber number, const WindowBarsEntry& bars) {
    using namespace window_bars;
    ItemList items(library, number, false);
    // The column also holds bits that are not about bars; they are carried over unchanged.
    const int32_t kept = items.getClassColumn(property_column::kColourFlags) & ~kAll;
    // A menu bar with toolbar edge 2 and nothing else gives 2 | 2 << 3 = 18, which dumpBars writes
    // as `1 0 2 0`. The edge is not masked here; parseBarsLine has limited it to 0 to 4, which
    // fits its three bits.
    items.setClassColumn(property_column::kColourFlags,
                         kept | (bars.menuBar ? kMenuBar : 0) | (bars.statusBar ? kStatusBar : 0) |
                             bars.toolbarEdge << kEdgeShift | (bars.largeButtons ? kLargeButtons : 0));
}

void dumpBars(std::string& out, Library& library, ClassNumber number, int indent) {
    using namespace window_bars;
    ItemList items(library, number, false);
    const int32_t bits = items.getClassColumn(property_column::kColourFlags);
    if ((bits & kAll) == 0) return;
    out += fmt::format("{:{}}{} {} {} {} {}\n", "", indent, kBarsHeader, (bits & kMenuBar) ? 1 : 0,
                       (bits & kStatusBar) ? 1 : 0, (bits & kEdgeMask) >> kEdgeShift, (bits & kLargeButtons) ? 1 : 0);
}

namespace window_bounds {
constexpr size_t kNumbers = 4;
constexpr int kHighWord = 16;
// Bounds without width or height count as none: parseBoundsLine refuses them and dumpBounds writes
// no line for them.
bool isEmpty(const ItemList::Bounds& bounds) {
    return bounds.right <= bounds.left || bounds.bottom <= bounds.top;
}
uint32_t pair(int16_t low, int16_t high) {
    // Both halves pass through uint16_t so that a negative low half does not spread its sign over
    // the high one: low -1 and high 2 give 0x0002FFFF.
    return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << kHighWord;
}
}  // namespace window_bounds

std::optional<ItemList::Bounds> parseBoundsLine(std::string_view rest) {
    std::array<int16_t, window_bounds::kNumbers> numbers{};
    for (int16_t& n : numbers) {
        const auto value = number(takeWord(rest));
        // Checked before the narrowing below, so that 40000 is refused and does not turn into a
        // negative coordinate.
        if (!value || *value < std::numeric_limits<int16_t>::min() || *value > std::numeric_limits<int16_t>::max())
            return std::nullopt;
        n = static_cast<int16_t>(*value);
    }
    if (!rest.empty()) return std::nullopt;
    // The numbers fill the members by position, so this depends on the order top, left, bottom,
    // right in which dumpBounds writes them.
    const ItemList::Bounds bounds{numbers[0], numbers[1], numbers[2], numbers[3]};
    if (window_bounds::isEmpty(bounds)) return std::nullopt;
    return bounds;
}

void buildBounds(Library& library, ClassNumber number, const ItemList::Bounds& bounds) {
    using window_bounds::pair;
    // Each corner is packed with the vertical coordinate in the low half: top 10 and left 20 give
    // 20 * 65536 + 10 = 1310730.
    ItemList(library, number, false).setClassBounds(pair(bounds.top, bounds.left), pair(bounds.bottom, bounds.right));
}

void dumpBounds(std::string& out, Library& library, ClassNumber number, int indent) {
    const ItemList::Bounds bounds = ItemList(library, number, false).getClassBounds();
    if (window_bounds::isEmpty(bounds)) return;
    out += fmt::format("{:{}}{} {} {} {} {}\n", "", indent, kBoundsHeader, bounds.top, bounds.left, bounds.bottom,
                       bounds.right);
}

namespace window_menus {
constexpr char kSeparator = '|';
constexpr size_t kMostMenus = 24;
}  // namespace window_menus

std::optional<std::vector<std::string>> parseMenusLine(std::string_view rest) {
    using namespace window_menus;
    std::vector<std::string> names;
    // One more than may stand, so that a line of too many is told.
    for (const std::string_view written : splitTexts(rest, kSeparator, kMostMenus + 1)) {
        // A menu without a name is refused, as is a line with more than 24 of them.
        if (written.empty()) return std::nullopt;
        names.push_back(readText(written));
    }
    if (names.size() > kMostMenus) return std::nullopt;
    return names;
}

void buildMenus(Library& library, ClassNumber number, std::span<const std::string> names) {
    ItemList(library, number, false).setClassListValue(names);
}

void dumpMenus(std::string& out, Library& library, ClassNumber number, int indent) {
    const std::optional<std::vector<std::string>> names = ItemList(library, number, false).getClassListValue();
    if (!names || names->empty()) return;
    std::vector<std::string> written;
    // The separator is passed along so that a name holding `|` is written in a form that does not
    // split there; readText in parseMenusLine undoes it.
    for (const std::string& name : *names) written.push_back(writtenText(name, window_menus::kSeparator));
    out += fmt::format("{:{}}{} {}\n", "", indent, kMenusHeader,
                       fmt::join(written, std::string(" ") + window_menus::kSeparator + " "));
}

namespace status_bar {
constexpr size_t kMostPanes = 20;
constexpr char kPaneSeparator = '/';
constexpr std::string_view kHexMark = "0x";
constexpr int kHexBase = 16;

/// A pane's "FLAGS/WIDTH", the flag word in hexadecimal.
std::optional<ClassStatusBar::Pane> pane(std::string_view word) {
    const size_t slash = word.find(kPaneSeparator);
    // The prefix test also protects the length taken below: a word that starts with `0x` has its
    // slash at position 2 or later, so the subtraction cannot go below zero. `0x1F/120` gives
    // flags 31 and width 120.
    if (slash == std::string_view::npos || !word.starts_with(kHexMark)) return std::nullopt;
    const std::string_view flags = word.substr(kHexMark.size(), slash - kHexMark.size());
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(flags.data(), flags.data() + flags.size(), value, kHexBase);
    const auto width = number(word.substr(slash + 1));
    if (error != std::errc() || end != flags.data() + flags.size() || !width) return std::nullopt;
    return ClassStatusBar::Pane{value, *width};
}
}  // namespace status_bar

std::optional<ClassStatusBar> parseStatusBarLine(std::string_view rest) {
    ClassStatusBar bar;
    const auto current = number(takeWord(rest));
    const auto size = number(takeWord(rest));
    if (!current || !size || *size < 0 || *size > UINT8_MAX) return std::nullopt;
    bar.currentPane = *current;
    bar.font.size = static_cast<uint8_t>(*size);
    // Looks at what is left before taking anything from it: as long as it starts with `0x` a pane
    // follows, and the first text that does not is the font name, blanks included.
    for (std::string_view word = rest; word.starts_with(status_bar::kHexMark); word = rest) {
        const auto pane = status_bar::pane(takeWord(rest));
        if (!pane) return std::nullopt;
        bar.panes.push_back(*pane);
    }
    if (bar.panes.size() > status_bar::kMostPanes) return std::nullopt;
    // Can be checked only now that the panes are counted. The current pane is kNoPane or a number
    // from one: of three panes, 3 is valid and 4 is refused.
    if (bar.currentPane != ClassStatusBar::kNoPane &&
        (bar.currentPane < 1 || bar.currentPane > static_cast<int32_t>(bar.panes.size())))
        return std::nullopt;
    bar.font.name.assign(readText(rest));
    return bar;
}

void buildStatusBar(Library& library, ClassNumber number, const ClassStatusBar& bar) {
    ItemList(library, number, false).setClassStatusBar(bar);
}

void dumpStatusBar(std::string& out, Library& library, ClassNumber number, int indent) {
    const std::optional<ClassStatusBar> bar = ItemList(library, number, false).getClassStatusBar();
    if (!bar) return;
    out += fmt::format("{:{}}{} {} {}", "", indent, kStatusBarHeader, bar->currentPane, bar->font.size);
    for (const ClassStatusBar::Pane& pane : bar->panes) out += fmt::format(" 0x{:X}/{}", pane.flags, pane.width);
    // The line feed is added here in both cases, as the line was begun without one and the panes
    // were appended to it.
    out += bar->font.name.empty() ? std::string("\n") : fmt::format(" {}\n", writtenText(bar->font.name));
}

Problem buildItems(Library& library, ClassNumber number, const ClassEntry& entry) {
    // Every call on `items` after addItem works on the item just added, so the steps for one item
    // have to stay together. The first Problem ends the build, and the items added before it are
    // not removed here.
    if (entry.items.empty()) return {};
    ItemList items(library, number, entry.kind == LibraryClassKind::Report);
    const FontTable fonts = fontsOnOpening(library, entry.kind == LibraryClassKind::Report);
    // A group's link is the identifier of the first of its items, as grouping in design gives it.
    std::map<int32_t, int32_t> groupLinks;
    for (const ItemEntry& item : entry.items) {
        if (item.calculated && item.kind == item_kind::kGrid)
            return {item.line, 1, "A grid's data is its columns, not a calculation."};
        const ItemList::Error error =
            items.addItem(item.kind, true, item.top, item.left, item.height, item.width, true);
        if (error != ItemList::Error::None)
            return {item.line, 1, fmt::format("The item cannot be added: error {}.", static_cast<int>(error))};
        // Has to come before the look, whose pairs then replace these defaults. In the other order
        // a font or size from the text would be lost.
        giveLibraryFont(items, fonts);
        ItemDescriptor descriptor;
        items.describeItem(descriptor, true);
        // The descriptor arrives filled from the new item. Its options are emptied so that the
        // item ends up with those of the line alone; whatever is not set below keeps the value
        // that the item came with.
        descriptor.options.clear();
        for (const int option : item.options) descriptor.options.add(option);
        descriptor.top = item.top;
        descriptor.left = item.left;
        descriptor.height = item.height;
        descriptor.width = item.width;
        if (item.kind == item_kind::kSection) descriptor.section = item.section;
        if (item.kind == item_kind::kEntry) descriptor.number = item.style;
        if (!item.dataName.empty()) {
            const auto named = itemNames().resolveItemName(items.getScope(), item.dataName);
            if (!named) return {item.line, 1, fmt::format("The data name {} names no item.", item.dataName)};
            descriptor.dataName = *named;
        }
        (void)items.storeItemDescriptor(descriptor, false, true);
        if (item.container != 0) items.setItemOrder(item.container);
        // Icon and mode are stored by one call, so either of them is enough to make it, with the
        // other passed as 0.
        if (item.icon != 0 || item.mode != 0) items.setItemFlagAndNumber({static_cast<uint8_t>(item.mode), item.icon});
        if (!item.format.empty() || item.formatKind != 0) {
            items.setItemValue38(item.formatKind);
            items.setItemFormat(item.format);
        }
        for (const auto& [attribute, value] : item.look)
            if (holdsLook(items, attribute))
                items.setStyleAttribute(AttrValue(static_cast<AttrValue::Kind>(attribute), value));
        if (item.floats != 0 && items.hasStyleAttribute(kFloatAttribute))
            items.setStyleAttribute(AttrValue(AttrValue::Kind::Byte10, static_cast<uint32_t>(item.floats)));
        if (item.group != 0) {
            // The group numbers of the text are only labels. The first item with a label sets the
            // link from its own identifier, and try_emplace hands that same link to every later
            // item with the label.
            const auto link = groupLinks.try_emplace(item.group, items.itemIdent() + ItemList::kIdentityBase).first;
            items.setItemColumn(item_column::kLink, link->second);
        }
        if (item.locked) {
            // Both option words are read and written back so that only the one bit changes.
            std::array<uint32_t, 2> words = items.getItemOptions();
            words[1] |= kLockedBit;
            items.setItemOptions(words);
        }
        const std::string text = itemText(item);
        if (text.empty()) continue;
        bool shownChanged = false;
        if (item.kind == item_kind::kGrid) {
            // A grid keeps its text in front of its layout.
            (void)items.setItemText(items.getItemData().kind, asBytes(text), shownChanged);
        } else if (!item.calculated) {
            // A plain text is stored as its bytes. An item without text never gets this far and
            // keeps the data that it was added with.
            items.setItemData(parameter_kind::kText, asBytes(text));
        } else if (Problem problem = storeCalculation(items, item, text)) {
            return problem;
        }
    }
    return {};
}

void dumpItems(std::string& out, Library& library, ClassNumber number, LibraryClassKind kind, int indent) {
    ItemList items(library, number, kind == LibraryClassKind::Report);
    // Needed to tell which looks differ from those of a new item; see lookText.
    const FontTable fonts = fontsOnOpening(library, kind == LibraryClassKind::Report);
    // Groups are numbered in the order in which the text comes to their first item.
    std::map<int32_t, int32_t> groupNumbers;
    const auto dumpOne = [&](int item) {
        items.selectItem(item);
        ItemDescriptor d;
        items.describeItem(d, false);
        std::string line =
            fmt::format("{:{}}{} {} {} {} {} {}", "", indent, kItemHeader, d.kind, d.top, d.left, d.height, d.width);
        // The same range as parseItemLine takes, 1 to 127.
        for (int option = 1; option < kAttributeLimit; ++option)
            if (d.options.contains(option)) line += fmt::format(" {}", option);
        if (d.kind == item_kind::kSection && d.section != decltype(d.section){})
            line += fmt::format(" {} {}", kSectionWord, fmt::join(d.section, " "));
        // Kept for the whole item: for a plain text, the lines at the end are cut from views into
        // these bytes.
        const ItemList::ItemData data = items.getItemData();
        // A grid's data is its text and the rest of its block, not one calculation.
        const bool calculated = !data.bytes.empty() && isCalculationKind(data.kind) && d.kind != item_kind::kGrid;
        if (calculated) line += fmt::format(" {}", kCalculationWord);
        if (!d.dataName.isEmpty())
            line += fmt::format(" {} {}", kDataNameWord, writtenName(items.getScope(), d.dataName));
        if (const int32_t grid = items.itemOrder(); grid != 0) line += fmt::format(" {} {}", kContainerWord, grid);
        if (item_kind::isButtonKind(d.kind)) {
            const ItemList::FlagAndNumber mode = items.getItemFlagAndNumber();
            if (mode.number != 0) line += fmt::format(" {} {}", kIconWord, mode.number);
            if (mode.mode != 0) line += fmt::format(" {} {}", kModeWord, mode.mode);
        }
        if (d.kind == item_kind::kEntry && d.number != 0) line += fmt::format(" {} {}", kStyleWord, d.number);
        if (items.hasStyleAttribute(kFloatAttribute))
            if (const uint8_t floats = items.getStyleAttribute(kFloatAttribute).kind10Byte(); floats != 0)
                line += fmt::format(" {} {}", kFloatWord, floats);
        if (const int32_t link = items.getItemColumn(item_column::kLink); link != 0) {
            // Stored links become small numbers from one: links 507, 93, 507 are written as groups
            // 1, 2, 1. The map is shared by all items of the class, so foreground and background
            // items count together.
            const auto group = groupNumbers.try_emplace(link, static_cast<int32_t>(groupNumbers.size()) + 1).first;
            line += fmt::format(" {} {}", kGroupWord, group->second);
        }
        if (items.getItemOptions()[1] & kLockedBit) line += fmt::format(" {}", kLockedWord);
        // Must stay in front of the format, which parseItemLine expects to be the very last thing
        // on the line.
        line += lookText(items, fonts);
        const CountedString format = items.getItemFormat(false);
        if (const int32_t formatKind = items.getItemValue38(); !format.empty() || formatKind != 0)
            line += fmt::format(" {} {} {}", kFormatWord, formatKind, formatText(format.view()));
        out += line + "\n";
        const bool grid = d.kind == item_kind::kGrid;
        // Data that is neither text nor calculation nor a grid's has no lines of its own; the
        // item's line is then all that is written.
        if (data.bytes.empty() || (data.kind != parameter_kind::kText && !calculated && !grid)) return;
        // `shown` owns the characters that `text` looks at below, so it has to outlive the loop;
        // the view must not be taken from a temporary.
        const CountedString shown = calculated ? items.parameterText() : grid ? items.getItemText() : CountedString();
        std::string_view text = calculated || grid ? shown.view() : asText(data.bytes);
        if (!calculated && !grid && needsOneQuotedLine(text)) {
            out += fmt::format("{:{}}{}\n", "", indent + indent, writtenText(text));
            return;
        }
        while (!text.empty()) {
            // The last line has no line feed behind it, hence the two limits: for `a`, line feed,
            // `b`, the first round removes two characters and the second only one.
            const size_t end = std::min(text.find('\n'), text.size());
            out += fmt::format("{:{}}{}\n", "", indent + indent, text.substr(0, end));
            text.remove_prefix(std::min(end + 1, text.size()));
        }
    };
    for (int item = 1; item <= items.foregroundCount(); ++item) dumpOne(item);
    // Background items are selected by their number plus kBackgroundBase and come after all
    // foreground items, which also settles the order in which groups are numbered.
    for (int item = 1; item <= items.backgroundCount(); ++item) dumpOne(ItemList::kBackgroundBase + item);
}

std::optional<int16_t> exportFormatNamed(std::string_view name) {
    // The lookup gives 0 for a name that it does not know, which becomes nothing here.
    const int32_t number = exchangeFormatNamed(name);
    return number == 0 ? std::nullopt : std::optional<int16_t>(static_cast<int16_t>(number));
}

void buildExportFormat(Library& library, ClassNumber number, int16_t format) {
    ItemList items(library, number, true);
    ReportSettings settings = items.readClassSettings();
    // dumpExportFormat writes a line only when this flag is set, so the number alone would not be
    // seen.
    settings.flag9 = true;
    settings.constant10 = format;
    items.writeClassSettings(settings);
}

void dumpExportFormat(std::string& out, Library& library, ClassNumber number, int indent) {
    ItemList items(library, number, true);
    const ReportSettings settings = items.readClassSettings();
    if (!settings.flag9) return;
    const std::string_view name = exchangeFormatName(settings.constant10);
    // A stored number without a name still gets its line, with `?` in place of the name.
    out += fmt::format("{:{}}{} {}\n", "", indent, kExportHeader, name.empty() ? "?" : name);
}

std::optional<ReportMargins> parseMarginsLine(std::string_view rest) {
    constexpr int32_t kWidestMargin = 30000;
    const std::optional<std::vector<std::string_view>> split = words(rest);
    ReportMargins margins{};
    if (!split || split->size() != margins.size()) return std::nullopt;
    for (size_t n = 0; n < margins.size(); ++n) {
        const std::optional<int32_t> value = number((*split)[n]);
        // The upper limit of 30000 lies below the greatest int16_t, 32767, so the cast that
        // follows loses nothing.
        if (!value || *value < 0 || *value > kWidestMargin) return std::nullopt;
        margins[n] = static_cast<int16_t>(*value);
    }
    return margins;
}

void buildMargins(Library& library, ClassNumber number, const ReportMargins& margins) {
    ItemList items(library, number, true);
    ReportSettings settings = items.readClassSettings();
    // Fills the front of the lengths, where dumpMargins finds left, top and bottom. Lengths beyond
    // the margins keep their values.
    std::copy(margins.begin(), margins.end(), settings.lengths.begin());
    items.writeClassSettings(settings);
}

void dumpMargins(std::string& out, Library& library, ClassNumber number, int indent) {
    const ReportSettings settings = ItemList(library, number, true).readClassSettings();
    const auto& [left, top, bottom, spacing, repeat] = settings.lengths;
    // Spacing and repeat are unpacked only because the binding must name every element; they are
    // neither written nor considered here. One margin other than 0 is enough for the line: `0 0 5`
    // is written in full.
    if (left == 0 && top == 0 && bottom == 0) return;
    out += fmt::format("{:{}}{} {} {} {}\n", "", indent, kMarginsHeader, left, top, bottom);
}

Problem buildMainFile(Library& library, ClassNumber number, const ClassEntry& entry) {
    if (entry.mainFile.empty()) return {};
    // The file class is looked up by name and must already be in the library when this runs.
    const std::optional<Library::ListedClass> file = library.findClass(entry.mainFile, {});
    if (!file || file->kind != LibraryClassKind::File)
        return {entry.mainFileLine, 1, fmt::format("The main file {} is no file class.", entry.mainFile)};
    ItemList items(library, number, true);
    ReportSettings settings = items.readClassSettings();
    // The reference keeps the file's record number as its group code, with item 0. dumpMainFile
    // goes back from that record to the class name and writes nothing when no file class has it.
    settings.mainFile = ItemRef({&library, 0, 0}, static_cast<int32_t>(library.fileClassRecord(file->number)), 0);
    items.writeClassSettings(settings);
    return {};
}

void dumpMainFile(std::string& out, Library& library, ClassNumber number, int indent) {
    const ReportSettings settings = ItemList(library, number, true).readClassSettings();
    if (settings.mainFile.isEmpty() || settings.mainFile.groupCode() == 0) return;
    if (const std::string file = fileClassName(library, settings.mainFile.groupCode()); !file.empty())
        out += fmt::format("{:{}}{} {}\n", "", indent, kMainFileHeader, writtenText(file));
}

std::optional<SortFieldEntry> parseSortLine(std::string_view rest) {
    constexpr int kFlagCount = 4;
    const std::optional<std::vector<std::string_view>> split = words(rest);
    if (!split || split->empty()) return std::nullopt;
    const std::vector<std::string_view>& parts = *split;
    SortFieldEntry entry{std::string(parts.front()), {}, 0};
    for (size_t n = 1; n < parts.size(); ++n) {
        const std::optional<int32_t> flag = number(parts[n]);
        // Flags are numbered from one. buildSortFields uses each number less one as an index
        // without checking it again, so this range is what keeps it inside the flags.
        if (!flag || *flag < 1 || *flag > kFlagCount) return std::nullopt;
        entry.flags.push_back(*flag);
    }
    return entry;
}

Problem buildSortFields(Library& library, ClassNumber number, const ClassEntry& entry) {
    if (entry.sortFields.empty()) return {};
    ItemList items(library, number, true);
    ReportSettings settings = items.readClassSettings();
    // Tested before any slot is filled; the Problem points at the last sort line of the entry.
    if (entry.sortFields.size() > settings.sortFields.size())
        return {entry.sortFields.back().line, 1,
                fmt::format("A report has at most {} sort fields.", settings.sortFields.size())};
    for (size_t n = 0; n < entry.sortFields.size(); ++n) {
        const SortFieldEntry& sort = entry.sortFields[n];
        const auto named = itemNames().resolveItemName(items.getScope(), sort.field);
        if (!named) return {sort.line, 1, fmt::format("The sort field {} names no item.", sort.field)};
        ReportSortField& field = settings.sortFields[n];
        field.field = *named;
        for (const int flag : sort.flags) field.flags[static_cast<size_t>(flag - 1)] = true;
    }
    // Written once, after every name was resolved: a name that fails returns earlier and leaves
    // the stored settings as they were.
    items.writeClassSettings(settings);
    return {};
}

void dumpSortFields(std::string& out, Library& library, ClassNumber number, int indent) {
    ItemList items(library, number, true);
    const ReportSettings settings = items.readClassSettings();
    for (const ReportSortField& field : settings.sortFields) {
        // An unused slot is skipped and does not end the list, so fields behind a gap are written
        // too. Building from the text then puts them into consecutive slots.
        if (field.field.isEmpty() || field.field.groupCode() == 0) continue;
        std::string line =
            fmt::format("{:{}}{} {}", "", indent, kSortHeader, writtenName(items.getScope(), field.field));
        // Turns indexes back into flag numbers: with the first and third flags set the line ends
        // in `1 3`.
        for (size_t flag = 0; flag < field.flags.size(); ++flag)
            if (field.flags[flag]) line += fmt::format(" {}", flag + 1);
        out += line + "\n";
    }
}

}  // namespace pardo::library_text
