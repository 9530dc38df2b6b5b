// The appearance attributes of items, and the item descriptor: which attributes each kind offers and where each
// option is stored, as tables with the special cases beside them.

#include <algorithm>
#include <initializer_list>

#include "runtime/foundation/lists/ListValue.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemHost.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {
namespace {

using Kinds = uint64_t;

// One bit stands for one kind, so {0, 11} gives 0x801. Kinds must lie between 0 and 63, as a shift
// beyond the 64 bits of the set is undefined.
constexpr Kinds kindsOf(std::initializer_list<int> kinds) {
    Kinds set = 0;
    for (const int kind : kinds) set |= Kinds{1} << kind;
    return set;
}
constexpr Kinds kindRange(int first, int last) {
    Kinds set = 0;
    for (int kind = first; kind <= last; ++kind) set |= Kinds{1} << kind;
    return set;
}
// The range test comes before the shift, so a kind read from the list that is negative or above 63
// belongs to no set.
constexpr bool has(Kinds set, int16_t kind) {
    return kind >= 0 && kind < 64 && (set >> kind) & 1;
}
constexpr Kinds kEveryKind = ~Kinds{0};

// Appearance attributes 1 to 14 and the item columns that hold them; 5, 6, 7 and 11 share the packed font.
constexpr int kStyleColumns[] = {0, 14, 15, 20, 19, 16, 16, 16, 17, 18, 21, 16, 31, 32, 34};
using namespace item_bits;

constexpr int kFontStyle = 7;
constexpr int kStyle10 = 10;

/// The appearance attributes that a kind has, apart from the rules for 10 and for 7 in a window class.
struct StyleSet {
    // A kind may have one row at most that counts: the search in hasStyleAttribute() stops at the
    // first match.
    int16_t kind;
    std::initializer_list<int> window;
    std::initializer_list<int> report;
};
// These lists refer to arrays that live as long as the program, so the rows of kStyleSets can copy
// the lists without copying the numbers.
constexpr auto kEveryAttribute = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr auto kAllBut1To4 = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr auto kAllBut4 = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr auto kAllBut4And9 = {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14};
constexpr auto kAllBut3And4And9 = {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 14};
constexpr auto kNoStyles = std::initializer_list<int>{};
constexpr auto kLineStyles = {1, 4, 9, 12};
constexpr auto kOtherStyles = {1, 2, 3, 4, 9, 12, 13};

// A kind without a row falls back to kOtherStyles, so a kind that should offer nothing needs a row
// with kNoStyles. hasStyleAttribute() decides 10, and 7 in a window class, before it looks here;
// editing those numbers in the lists changes nothing.
constexpr StyleSet kStyleSets[] = {
    {0, kEveryAttribute, kAllBut1To4},
    {1, kAllBut4, kAllBut4},
    {2, kAllBut4, kAllBut4},
    {3, kAllBut4, kAllBut4},
    {4, kNoStyles, kNoStyles},
    {32, kNoStyles, kNoStyles},
    {33, kNoStyles, kNoStyles},
    {5, kEveryAttribute, kEveryAttribute},
    {6, kEveryAttribute, kEveryAttribute},
    {12, kEveryAttribute, kEveryAttribute},
    {7, kAllBut4And9, kAllBut4And9},
    {8, kAllBut4And9, kAllBut4And9},
    {9, kAllBut4And9, kAllBut4And9},
    {11, kAllBut4And9, kAllBut4And9},
    {10, kAllBut3And4And9, kAllBut3And4And9},
    {16, kAllBut4, {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {22, kLineStyles, kLineStyles},
};

/// An option that lives in a bit of an option word, the kinds that offer it and the kinds whose bit it reads and
/// writes. An inverted option is on while its bit is clear.
struct OptionBit {
    int16_t attribute;
    uint8_t word;  ///< 0 or 1 for the option words; kNoWord for an option without a bit
    uint8_t bit;
    // Only fills the applicable set of a descriptor; it has no say in what is read or written.
    Kinds offered;
    // An empty set here keeps the table code away from the bit. Such an option either has no bit
    // or is read and written by name in describeItem() and ItemStore.
    Kinds stored;
    bool inverted = false;
};
constexpr uint8_t kNoWord = 0xFF;

// Options that every kind reads and writes, or whose rules are their own (18, 26, 31, 34 and the report's 14 and 22),
// are handled beside the tables.
constexpr OptionBit kWindowOptions[] = {
    {2, kNoWord, 0, kindRange(0, 12), 0},
    {10, kNoWord, 0, kindsOf({0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12}), 0},
    {11, kNoWord, 0, kindsOf({0, 1, 2, 5, 6, 8, 9, 10, 11, 12}), 0},
    {17, 0, 0, kindsOf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}), 0},
    {18, 0, 1, kindsOf({0}), 0},
    {26, 0, 2, kindsOf({6}), 0},
    {27, 0, 3, kindsOf({0, 1, 2, 11}), 0},
    {28, 0, 4, kindsOf({0, 11}), kindsOf({0, 11})},
    {29, 0, 5, kindsOf({0, 11}), kindsOf({0, 11})},
    {30, 0, 6, kindsOf({0, 11}), kindsOf({0, 11})},
    {31, 0, 7, kindsOf({0, 11}), kindsOf({0, 11})},
    {32, 0, 8, kindsOf({0, 11}), kindsOf({0, 11})},
    {33, 0, 9, kindsOf({3, 4}), kindsOf({3, 4})},
    {34, 0, 10, kindsOf({3, 4}), kindsOf({3, 4})},
    {35, 0, 11, kindsOf({3, 4}), kindsOf({3, 4})},
    {36, kNoWord, 0, kindsOf({3, 4}), 0},
    {37, 0, 12, kindsOf({6}), kindsOf({6})},
    {38, 0, 13, kindsOf({5, 6, 12}), kindsOf({5, 6, 10, 12})},
    {39, 0, 14, kindsOf({6, 12}), kindsOf({6, 10, 12})},
    {40, 0, 17, kindsOf({4}), kindsOf({4})},
    {41, kNoWord, 0, kindsOf({7}), 0},
    {42, 0, 18, kindsOf({5, 8, 9, 12}), kindsOf({5, 8, 9, 12})},
    {43, 0, 19, kindsOf({1, 2, 3, 10}), kindsOf({1, 2, 3, 10})},
    {44, 0, 29, kindsOf({12}), kindsOf({12})},
    {45, 0, 30, kindsOf({12}), kindsOf({12})},
    {46, 1, 0, kindsOf({12}), kindsOf({12})},
    {47, 1, 1, kindsOf({12}), kindsOf({12})},
    {48, 0, 31, kindsOf({12}), kindsOf({12})},
    {49, 1, 2, kindsOf({0}), kindsOf({0})},
    {50, 1, 5, kindsOf({12}), kindsOf({12}), true},
};

// Rows 35 and 36 store a bit but are offered through no kind, because describeItem() offers them
// by the first section word: 35 for 2 and 36 for 17.
constexpr OptionBit kReportOptions[] = {
    {10, kNoWord, 0, kindsOf({0, 6}), 0},
    {11, kNoWord, 0, kindsOf({0, 6}), 0},
    {12, 0, 0, kindsOf({0, 6}), 0},
    {13, 0, 20, kindsOf({0}), kindsOf({0})},
    {14, 0, 2, kindsOf({0, 6}), 0},
    {15, 0, 5, kindsOf({0}), kindsOf({0})},
    {16, 0, 21, kindsOf({0}), kindsOf({0})},
    {17, 0, 22, kindsOf({0, 6}), kindsOf({0, 6})},
    {18, 0, 23, kindsOf({0}), kindsOf({0})},
    {19, 0, 8, kindsOf({0}), kindsOf({0})},
    {20, 0, 24, kindsOf({0}), kindsOf({0})},
    {21, 0, 25, kindsOf({0}), kindsOf({0})},
    {23, kNoWord, 0, kindsOf({0, 6}), 0},
    {24, 0, 12, kindsOf({6}), kindsOf({6})},
    {25, 1, 2, kindsOf({0}), kindsOf({0})},
    {35, 0, 27, 0, kindsOf({32})},
    {36, 0, 28, 0, kindsOf({32})},
    {37, 1, 8, kindsOf({0}), kindsOf({0})},
    {38, 1, 7, kindsOf({0, 16}), kindsOf({0, 16})},
};

namespace window_option {
constexpr int kAlways17 = 17, kTokens18 = 18, kParameter26 = 26, kAlways27 = 27, kOn31 = 31, kOn34 = 34;
constexpr int kAlways52 = 52;
}  // namespace window_option
namespace report_option {
constexpr int kAlways12 = 12, kParameter14 = 14, kExtra22 = 22;
constexpr int kSectionFirst = 30, kSectionLast = 34, kSection35 = 35, kSection36 = 36;
}  // namespace report_option

// Words are counted from 1 in these notes but from 0 in OptionBit::word and in the arrays, so word
// 2 is words[1].
constexpr uint32_t kWord2Bit9 = bitOf(9);    // word 2: option 52
constexpr uint32_t kExtraBit = kBit26;       // word 1: report option 22
constexpr uint32_t kAlways17Bit = bitOf(0);  // word 1: options 17 and 12
constexpr uint32_t kAlways27Bit = bitOf(3);  // word 1: option 27

// Callers must skip rows with kNoWord first, since 0xFF would index far outside the two words.
bool readBit(const std::array<uint32_t, 2>& words, const OptionBit& option) {
    const bool set = (words[option.word] & bitOf(option.bit)) != 0;
    return set != option.inverted;
}

// The counterpart of readBit(): switching the inverted option 50 on clears bit 5 of the second
// word, and switching it off sets the bit. Other bits of the word stay.
void writeBit(std::array<uint32_t, 2>& words, const OptionBit& option, bool on) {
    const bool set = on != option.inverted;
    words[option.word] = set ? words[option.word] | bitOf(option.bit) : words[option.word] & ~bitOf(option.bit);
}

void writeBit(uint32_t& word, uint32_t bit, bool on) {
    word = on ? word | bit : word & ~bit;
}

void setOption(BitSet& set, int attribute, bool on) {
    if (on)
        set.add(attribute);
    else
        set.remove(attribute);
}

}  // namespace

// Appearance.

bool ItemList::hasStyleAttribute(int attribute) {
    if (m_item == 0 || attribute < kFirstStyle || attribute > kLastStyle) return false;
    // Attribute 10 depends on the class alone, whatever the kind: window classes have it and
    // reports do not.
    if (attribute == kStyle10) return !m_reportFlag;
    if (attribute == kFontStyle && !m_reportFlag) return false;
    const int16_t kind = itemKind();
    const auto* set = std::ranges::find_if(kStyleSets, [&](const StyleSet& entry) { return entry.kind == kind; });
    const std::initializer_list<int>& members =
        set == std::end(kStyleSets) ? kOtherStyles : (m_reportFlag ? set->report : set->window);
    return std::ranges::find(members, attribute) != members.end();
}

// Does not ask hasStyleAttribute(), so it also answers for an attribute that the kind does not
// offer. Without a current item, or outside the range, the result is an empty value.
AttrValue ItemList::getStyleAttribute(int attribute) {
    if (m_item == 0 || attribute < kFirstStyle || attribute > kLastStyle) return {};
    const auto kind = static_cast<AttrValue::Kind>(attribute);
    AttrValue value;
    // Attributes 5, 6, 7 and 11 all read column 16, so the whole packed cell is handed over and
    // the kind says which attribute is meant.
    value.set(kind, static_cast<uint32_t>(itemInt(kStyleColumns[attribute])));
    return value;
}

void ItemList::setStyleAttribute(const AttrValue& value) {
    const int attribute = static_cast<int>(value.kind());
    if (m_item == 0 || attribute < kFirstStyle || attribute > kLastStyle) return;
    ListValue* list = loaded(false);
    // An item whose second option word has the fixed appearance bit keeps its look: the request is
    // dropped without a report to the caller.
    if (!list || (static_cast<uint32_t>(list->getCellInt(item_column::kOptions2)) & kFixedAppearance)) return;
    const int column = kStyleColumns[attribute];
    const auto code = static_cast<uint32_t>(list->getCellInt(column));
    list->loadRow(rowOf(m_item), true);
    // The new value is merged into the stored code rather than replacing it, because four
    // attributes share the font cell. A merge that changes nothing writes nothing.
    if (const uint32_t merged = value.mergeInto(value.kind(), code); merged != code)
        writeItemInt(*list, column, static_cast<int32_t>(merged));
}

// Describing an item.

namespace {

std::span<const OptionBit> optionTable(bool report) {
    return report ? std::span<const OptionBit>(kReportOptions) : std::span<const OptionBit>(kWindowOptions);
}

}  // namespace

// Fills the descriptor from the row of the current item in three steps: the plain columns, the
// options that the tables cover, then the special cases of report or window classes. The
// applicable set is touched only with `withApplicable`. Words that belong to one kind, such as
// kindWord or section, are set for that kind alone and otherwise keep what the caller had in them.
void ItemList::describeItem(ItemDescriptor& d, bool withApplicable) {
    d.number = 0;
    d.hasChoices = false;
    d.options.clear();
    if (withApplicable) d.applicable.clear();
    ListValue* list = loaded(false);
    // Without a row the descriptor becomes kind 0 with an empty name in the list's scope.
    // Position, size and extra are not reset here.
    if (!list) {
        d.kind = 0;
        d.dataName = ItemRef();
        d.dataName.setScope(m_scope);
        return;
    }
    using namespace item_column;
    const std::array<uint32_t, 2> words = {static_cast<uint32_t>(list->getCellInt(kOptions1)),
                                           static_cast<uint32_t>(list->getCellInt(kOptions2))};
    d.kind = static_cast<int16_t>(list->getCellInt(kKind));
    d.dataName = list->getCellItemRef(kDataName, m_scope);
    d.left = static_cast<int16_t>(list->getCellInt(kLeft));
    d.top = static_cast<int16_t>(list->getCellInt(kTop));
    d.width = static_cast<int16_t>(list->getCellInt(kWidth));
    d.height = static_cast<int16_t>(list->getCellInt(kHeight));
    d.extra = 0;
    const int16_t kind = d.kind;

    // Runs before the special cases, which add to or override what it sets.
    for (const OptionBit& option : optionTable(m_reportFlag)) {
        if (withApplicable && has(option.offered, kind)) d.applicable.add(option.attribute);
        if (option.word != kNoWord && has(option.stored, kind))
            setOption(d.options, option.attribute, readBit(words, option));
    }

    if (m_reportFlag) {
        using namespace report_option;
        // The extra word is reported as 0 unless the item makes use of it, whatever the column
        // holds.
        if (testItemOption26()) d.extra = static_cast<int16_t>(list->getCellInt(kExtra));
        setOption(d.options, kAlways12, words[0] & kAlways17Bit);
        setOption(d.options, kParameter14, words[0] & kParameterBit);
        // Having the font attribute 7 is the test for offering 22 and 27 to 29, so the rows of
        // kStyleSets decide about these options too.
        if (hasStyleAttribute(kFontStyle)) {
            if (withApplicable)
                for (const int attribute : {kExtra22, 27, 28, 29}) d.applicable.add(attribute);
            setOption(d.options, kExtra22, words[0] & kExtraBit);
        }
        if (kind == item_kind::kSection) {
            for (size_t word = 0; word < d.section.size(); ++word)
                d.section[word] = static_cast<int16_t>(list->getCellInt(kSectionKind + static_cast<int>(word)));
            if (withApplicable) {
                constexpr int16_t kDetail = 2, kKind1 = 1, kKind16 = 16, kKind14 = 14, kKind17 = 17;
                // The whole range is offered first and then cut down, so the order matters.
                // Section words 2, 1, 0 start with 30 to 34, gain 35, lose 32 for the second word
                // and 34 for the third, and end with 30, 31, 33 and 35. A first word of 17 leaves
                // 30 and 36.
                for (int attribute = kSectionFirst; attribute <= kSectionLast; ++attribute) d.applicable.add(attribute);
                const int16_t sectionKind = d.section[0];
                if (sectionKind == kKind1 || sectionKind == kKind16)
                    for (const int attribute : {31, 32}) d.applicable.remove(attribute);
                if (sectionKind == kKind14 || sectionKind == kKind17)
                    for (int attribute = 31; attribute <= kSectionLast; ++attribute) d.applicable.remove(attribute);
                if (sectionKind == kKind17) d.applicable.add(kSection36);
                if (sectionKind == kDetail) d.applicable.add(kSection35);
                if (d.section[1] == 0 || d.section[1] == 1) d.applicable.remove(32);
                if (d.section[2] == 0) d.applicable.remove(kSectionLast);
            }
        }
        if (kind == item_kind::kKind33) d.kind33Word = static_cast<int16_t>(list->getCellInt(kKind33Word));
        return;
    }

    using namespace window_option;
    setOption(d.options, kAlways17, words[0] & kAlways17Bit);
    setOption(d.options, kAlways52, words[1] & kWord2Bit9);
    // An entry field shows option 18 straight from its bit. For other kinds the bit counts only
    // while kShows18Bit is set in the second word, and storeWindowOptions() keeps to the same
    // rule.
    setOption(d.options, kTokens18, (words[0] & kTokensBit) && ((words[1] & kShows18Bit) || kind == item_kind::kEntry));
    setOption(d.options, kParameter26, words[0] & kParameterBit);
    setOption(d.options, kAlways27, words[0] & kAlways27Bit);
    // Options 31 and 34 are fixed to on for the kinds that do not store them; for the kinds left
    // out here the result of the table loop stands.
    if (kind != item_kind::kEntry && kind != item_kind::kComboVariant) d.options.add(kOn31);
    if (kind != item_kind::kKind3 && kind != item_kind::kKind4) d.options.add(kOn34);
    switch (kind) {
        case item_kind::kEntry:
            d.number = list->getCellInt(kNumber);
            if (withApplicable && (words[0] & kTokensBit)) d.applicable.add(kParameter26);
            break;
        case item_kind::kButton1:
        case item_kind::kButton2:
            // Without a mode number the number column means nothing for a button, and the
            // descriptor keeps 0.
            if (list->getCellInt(kModeNumber) != 0) d.number = list->getCellInt(kNumber);
            break;
        case item_kind::kKind3:
            d.number = list->getCellInt(kNumber);
            d.kindWord = static_cast<int16_t>(list->getCellInt(kKindWord));
            break;
        case item_kind::kKind4: d.kindWord = static_cast<int16_t>(list->getCellInt(kKindWord)); break;
        case item_kind::kKind10: d.kind10Number = list->getCellInt(kKind10Number); break;
        case item_kind::kLine:
            // For a line in a window class the width and height columns hold its far end. Left 10
            // with 50 in the width column is described as width 40, and storeGeometry() adds the
            // 10 again.
            d.width = static_cast<int16_t>(d.width - d.left);
            d.height = static_cast<int16_t>(d.height - d.top);
            break;
        default: break;
    }
    d.hasChoices = kind == item_kind::kList || kind == item_kind::kComboBox || kind == item_kind::kPopupList ||
                   kind == item_kind::kComboVariant;
}

// Storing a descriptor.

/// Writes one descriptor into the current item; lives for one call.
class ItemStore {
public:
    // The descriptor is held by reference and changed along the way: a new kind resets its
    // parameter option, and a reread fills it afresh from the list.
    ItemStore(ItemList& items, ItemDescriptor& d, bool redraw, bool keepFields)
        : m_items(items), m_d(d), m_redraw(redraw), m_keepFields(keepFields) {}

    // The kind goes first because it may change options in the descriptor that the later steps
    // store. The option words are edited in m_words and compared with their first state at the
    // end, so an untouched descriptor writes nothing. Without a row the outcome is empty.
    StoreOutcome run() {
        m_list = m_items.loaded(true);
        if (!m_list) return {};
        m_words = {static_cast<uint32_t>(cell(item_column::kOptions1)),
                   static_cast<uint32_t>(cell(item_column::kOptions2))};
        const std::array<uint32_t, 2> before = m_words;
        storeKind();
        if (carriesNumber()) storeInt(item_column::kNumber, m_d.number);
        if (m_d.kind != item_kind::kSection) storeDataName();
        storeGeometry();
        if (m_items.m_reportFlag)
            storeReportOptions();
        else
            storeWindowOptions();
        if (m_words != before) {
            storeInt(item_column::kOptions1, static_cast<int32_t>(m_words[0]));
            storeInt(item_column::kOptions2, static_cast<int32_t>(m_words[1]));
        }
        // Comes after all writes, so that the caller gets back the options and applicable
        // attributes that the item has now.
        if (m_out.reread) m_items.describeItem(m_d, true);
        return m_out;
    }

private:
    // Fetches the row again for every read and leaves m_list pointing to it, which storeInt()
    // relies on for the write that follows.
    int32_t cell(int column) {
        m_list = m_items.loaded(true);
        return m_list->getCellInt(column);
    }
    /// True when the value was new.
    bool storeInt(int column, int32_t value) {
        // An equal value is neither written nor marked, so storing the same descriptor twice does
        // not make the item count as changed.
        if (cell(column) == value) return false;
        m_list->setCellInt(column, value);
        m_items.markItemChanged(column);
        return true;
    }
    /// A button's number counts only beside a mode number, as describeItem() reads it.
    bool carriesNumber() {
        // Entry fields are absent here because storeKind() stores their number along with the
        // kind.
        if (m_items.m_reportFlag) return false;
        if (m_d.kind == item_kind::kKind3) return true;
        const bool button = m_d.kind == item_kind::kButton1 || m_d.kind == item_kind::kButton2;
        return button && cell(item_column::kModeNumber) != 0;
    }

    void invalidate() {
        // Asks for at most one redraw per call. Callers run it before they write kind or geometry,
        // while the list still holds the old ones.
        if (!m_redraw || m_invalidated) return;
        m_invalidated = true;
        itemHost().invalidateItem(m_items);
    }
    void normalise() {
        if (m_keepFields) return;
        itemHost().normaliseRectangle(m_items);
    }
    void allFlags() { m_out.geometry = m_out.reread = m_out.changed = true; }
    bool option(int attribute) const { return m_d.options.contains(attribute); }

    void storeKind() {
        // A new number on a window's entry field is treated like a new kind: it redraws,
        // normalises and sets all the outcome flags.
        const bool entryNumber =
            !m_items.m_reportFlag && m_d.kind == item_kind::kEntry && cell(item_column::kNumber) != m_d.number;
        if (m_d.kind == cell(item_column::kKind) && !entryNumber) return;
        invalidate();
        storeInt(item_column::kKind, m_d.kind);
        if (!m_items.m_reportFlag) storeInt(item_column::kNumber, m_d.number);
        normalise();
        allFlags();
        // An entry field with option 18 keeps the parameter option that the descriptor brings. In
        // other cases a default replaces it, so a window item that becomes an entry field without
        // option 18 gets option 26 switched on, and followParameterOption() later stores it.
        if (m_d.kind == item_kind::kEntry && option(window_option::kTokens18)) return;
        const uint8_t parameter = ItemList::defaultParameterKindOf(m_d.kind, m_words[0]);
        const bool wanted = parameter == parameter_kind::kTokens || parameter == parameter_kind::kKind28 ||
                            m_d.kind == item_kind::kEntry;
        if (!m_items.m_reportFlag || m_d.kind == item_kind::kPicture)
            setOption(m_d.options, window_option::kParameter26, wanted && m_d.kind != item_kind::kPicture);
        else
            setOption(m_d.options, report_option::kParameter14, wanted);
    }

    void storeDataName() {
        const ItemRef stored = m_list->getCellItemRef(item_column::kDataName, m_items.m_scope);
        // Emptiness is compared as well, so a change between an empty and a filled name is stored
        // even where sameItem() sees no difference.
        if (stored.sameItem(m_d.dataName, true) && stored.isEmpty() == m_d.dataName.isEmpty()) return;
        if (m_d.kind == item_kind::kKind3) invalidate();
        m_list = m_items.loaded(true);
        m_list->setCellFromItem(item_column::kDataName, m_d.dataName);
        m_items.markItemChanged(item_column::kDataName);
        // A new name changes the picture of the item only if the window displays item texts and
        // the kind shows its data name.
        if (m_items.m_window && m_items.m_window->showsItemTexts() && showsDataName(m_d.kind)) m_out.geometry = true;
        m_out.changed = true;
    }
    static bool showsDataName(int16_t kind) {
        using namespace item_kind;
        return kind == kEntry || kind == kList || kind == kPicture || kind == kComboBox || kind == kPopupList ||
               kind == kComboVariant || kind == kGrid;
    }

    void storeGeometry() {
        int16_t width = m_d.width;
        int16_t height = m_d.height;
        if (!m_items.m_reportFlag && m_d.kind == item_kind::kLine) {
            width = static_cast<int16_t>(m_d.left + width);
            height = static_cast<int16_t>(m_d.top + height);
        }
        // The order must match the columns from kLeft to kHeight, which the loops below walk by
        // offset.
        const int32_t wanted[] = {m_d.left, m_d.top, width, height};
        bool differs = false;
        // All four cells are compared before the first write, so that the redraw request still
        // finds the old rectangle and an unmoved item is left alone.
        for (int column = item_column::kLeft; column <= item_column::kHeight; ++column)
            differs |= cell(column) != wanted[column - item_column::kLeft];
        if (!differs) return;
        invalidate();
        for (int column = item_column::kLeft; column <= item_column::kHeight; ++column)
            storeInt(column, wanted[column - item_column::kLeft]);
        m_out.geometry = m_out.changed = true;
        normalise();
    }

    /// The bits that the tables give the kind.
    void storeTableBits() {
        // Bits that the table does not store for this kind keep their value, even if the
        // descriptor lists the option.
        for (const OptionBit& entry : optionTable(m_items.m_reportFlag))
            if (entry.word != kNoWord && has(entry.stored, m_d.kind)) writeBit(m_words, entry, option(entry.attribute));
    }

    void followParameterOption(int attribute) {
        // An unchanged option leaves the item's text parameter alone. A real change flips the bit,
        // empties that text and has the descriptor read again.
        if (option(attribute) == ((m_words[0] & kParameterBit) != 0)) return;
        writeBit(m_words[0], kParameterBit, option(attribute));
        m_items.setItemData(parameter_kind::kText, {});
        m_out.reread = m_out.changed = true;
    }

    void storeWindowOptions() {
        using namespace window_option;
        const int16_t kind = m_d.kind;
        writeBit(m_words[0], kAlways17Bit, option(kAlways17));
        writeBit(m_words[0], kAlways27Bit, option(kAlways27));
        writeBit(m_words[1], kWord2Bit9, option(kAlways52));
        // Remembered before the bit can change, since the entry field branch compares the old
        // state with the wanted one.
        const bool tokensWas = (m_words[0] & kTokensBit) != 0;
        // Other kinds than entry fields show option 18 only with bit 4 of word 2, so only then is it theirs to set.
        if (kind != item_kind::kEntry && (m_words[1] & kShows18Bit))
            writeBit(m_words[0], kTokensBit, option(kTokens18));
        if (kind == item_kind::kEntry && tokensWas != option(kTokens18)) {
            writeBit(m_words[0], kTokensBit, option(kTokens18));
            m_out.reread = true;
            // An entry field that loses option 18 gets option 26 instead; followParameterOption()
            // at the end of this method writes it.
            if (!option(kTokens18)) m_d.options.add(kParameter26);
        }
        // Grids leave here, so their parameter bit and text are not touched by a store.
        if (kind == item_kind::kGrid) return storeGridOptions();
        const std::array<uint32_t, 2> before = m_words;
        storeTableBits();
        // Options 38 and 39 affect the layout of pictures and kind 10, while a list looks at 38
        // alone. Other kinds may store these bits without a new layout.
        const bool layoutChanged = kind == item_kind::kList ? bitsDiffer(before, {38}) : bitsDiffer(before, {38, 39});
        if (layoutChanged && (kind == item_kind::kList || kind == item_kind::kPicture || kind == item_kind::kKind10)) {
            m_out.geometry = true;
            normalise();
        }
        if (kind == item_kind::kKind3 || kind == item_kind::kKind4) storeInt(item_column::kKindWord, m_d.kindWord);
        if (kind == item_kind::kKind4) {
            storeInt(item_column::kMode, 0);
            storeInt(item_column::kModeNumber, 0);
        }
        if (kind == item_kind::kKind10) storeInt(item_column::kKind10Number, m_d.kind10Number);
        followParameterOption(kParameter26);
    }

    void storeGridOptions() {
        const std::array<uint32_t, 2> before = m_words;
        storeTableBits();
        // Options 38, 39 and 50 make the host rebuild the grid. Options 46 and 47 only report a
        // change without a rebuild, and the remaining grid options are stored without telling the
        // host.
        const bool rebuild = bitsDiffer(before, {38, 39, 50});
        if (!rebuild && !bitsDiffer(before, {46, 47})) return;
        m_out.geometry = true;
        normalise();
        itemHost().designGridChanged(m_items, m_items.currentItem(), rebuild);
    }

    bool bitsDiffer(const std::array<uint32_t, 2>& before, std::initializer_list<int> attributes) const {
        // Compares through the table of the current class type, so an attribute without a bit
        // there never counts as different. The kNoWord test must stay ahead of readBit().
        for (const OptionBit& entry : optionTable(m_items.m_reportFlag))
            if (std::ranges::find(attributes, entry.attribute) != attributes.end() && entry.word != kNoWord &&
                readBit(before, entry) != readBit(m_words, entry))
                return true;
        return false;
    }

    void storeReportOptions() {
        using namespace report_option;
        const int16_t kind = m_d.kind;
        writeBit(m_words[0], kAlways17Bit, option(kAlways12));
        followParameterOption(kParameter14);
        if (kind == item_kind::kEntry || kind == item_kind::kText) {
            const bool was = (m_words[0] & kExtraBit) != 0;
            // Switching option 22 off also clears the extra column, so that no old value stays
            // behind it.
            if (was != option(kExtra22)) {
                invalidate();
                m_out.geometry = true;
                writeBit(m_words[0], kExtraBit, option(kExtra22));
                if (!option(kExtra22)) storeInt(item_column::kExtra, 0);
            }
        }
        // testItemOption26() belongs to the item list and cannot see m_words, so the first word is
        // written before it is asked. The final write in run() then covers later changes.
        storeInt(item_column::kOptions1, static_cast<int32_t>(m_words[0]));
        // An item that has no use for its extra word keeps what the column holds, as describeItem() ignores it.
        if (m_items.testItemOption26() && cell(item_column::kExtra) != m_d.extra) {
            invalidate();
            storeInt(item_column::kExtra, m_d.extra);
            m_out.geometry = true;
        }
        storeTableBits();
        if (kind == item_kind::kSection) storeSection();
        if (kind == item_kind::kKind33) storeInt(item_column::kKind33Word, m_d.kind33Word);
        if (kind == item_kind::kEntry) fillMainFile();
    }

    void storeSection() {
        // Taken before the loop overwrites the columns, as the flags below depend on which of the
        // words changed.
        const int32_t before[] = {cell(item_column::kSectionKind), cell(item_column::kSectionKind + 1),
                                  cell(item_column::kSectionKind + 2)};
        for (size_t word = 0; word < m_d.section.size(); ++word)
            storeInt(item_column::kSectionKind + static_cast<int>(word), m_d.section[word]);
        // A section has no free rectangle: these values replace what storeGeometry() has just
        // stored from the descriptor.
        storeInt(item_column::kLeft, 0);
        storeInt(item_column::kWidth, m_items.markerWidth());
        storeInt(item_column::kHeight, kOneTextLine);
        storeInt(item_column::kExtra, 0);
        if (before[0] != m_d.section[0]) allFlags();
        // The second and third words decide whether options 32 and 34 are offered, so a change
        // calls for a reread though not for new geometry.
        if (before[1] != m_d.section[1] || before[2] != m_d.section[2]) m_out.reread = m_out.changed = true;
    }

    void fillMainFile() {
        // The first entry field with a data name gives the report its main file; a main file that
        // is already set stays.
        if (m_d.dataName.isEmpty() || !m_items.reportMainFile().isEmpty()) return;
        ItemRef file = m_d.dataName;
        file.setItemNumber(0);
        m_items.setReportMainFile(file);
    }

    ItemList& m_items;
    ItemDescriptor& m_d;
    ListValue* m_list = nullptr;
    // The working copy of both option words; helpers change it, and the list sees it only when it
    // is stored.
    std::array<uint32_t, 2> m_words{};
    StoreOutcome m_out;
    bool m_redraw;
    bool m_keepFields;
    bool m_invalidated = false;
};

StoreOutcome ItemList::storeItemDescriptor(ItemDescriptor& descriptor, bool redraw, bool keepFields) {
    return ItemStore(*this, descriptor, redraw, keepFields).run();
}

// Adapts the kind in the descriptor to the type of its data item and stores nothing itself. Items
// without data and kinds that are not foreground keep their kind.
void ItemList::fitKindToDataType(ItemDescriptor& d) {
    if (m_item == 0 || d.dataName.isEmpty() || !item_kind::isForeground(d.kind)) return;
    DataType type = currentItems().getItemType(d.dataName).type;
    if (type == DataType::Sequence) type = DataType::Integer;
    if (type == DataType::Picture) {
        d.kind = item_kind::kPicture;
        return;
    }
    const bool listKind = d.kind == item_kind::kList || d.kind == item_kind::kComboBox ||
                          d.kind == item_kind::kPopupList || d.kind == item_kind::kGrid;
    // In a window, list data keeps a list, combo box, popup list or grid and turns other kinds
    // into a list. In a report it falls through, and those four become entry fields.
    if (type == DataType::List && !m_reportFlag) {
        if (!listKind) d.kind = item_kind::kList;
        return;
    }
    // A kind made for lists or pictures cannot stay on other data: a combo box put on a text field
    // becomes an entry field. Foreground kinds outside these, the combo variant among them, pass
    // unchanged.
    if (listKind || d.kind == item_kind::kPicture) d.kind = item_kind::kEntry;
}

}  // namespace pardo
