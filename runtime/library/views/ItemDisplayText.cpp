// The texts that the design editors show for an item: its name, parameter, kinds, position and option letters.

#include <algorithm>

#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/views/ItemBits.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {
namespace {

// Most of these ids are bases to which a number from the item is added, so the texts behind them
// must stay consecutive and in the order the code counts them.
constexpr TextId kKind3And4Faces{4040};
constexpr TextId kAttribute9Names{4166};
constexpr TextId kKindNames{4400};
constexpr TextId kWindowLetters{4124};
constexpr TextId kReportLetters{5403};
constexpr TextId kSectionNames{5299};
constexpr TextId kSpaceBefore{5307};
// Directly follows the three texts from 5307 to 5309, so an index above 2 on that base would show
// a text of this group.
constexpr TextId kSpaceAfter{5310};
constexpr TextId kKeptTogether{5340};
constexpr TextId kLinesShown{5499};
constexpr TextId kMaskPresets{15981};
constexpr TextId kAttributeTop{4520};
constexpr TextId kAttributeBits{4531};
// Comes right after the eight bit names 4531 to 4538, so a ninth bit name would collide with it.
constexpr TextId kNoAttributeBits{4539};

namespace parameter_label {
constexpr TextId kCalculatedValue{4022};
constexpr TextId kDataName{4023};
constexpr TextId kCalculation{4024};
constexpr TextId kText{4025};
constexpr TextId kMenuName{4005};
constexpr TextId kChoices{4037};
constexpr TextId kColumns{4038};
constexpr TextId kComponent{4058};
constexpr TextId kField{4125};
constexpr TextId kPlainText{4128};
}  // namespace parameter_label

using namespace item_bits;

constexpr char kJoin = '\\';
constexpr int kAttributeBitCount = 8;
constexpr uint32_t kLow28 = 0x0FFFFFFF;

TextId offset(TextId base, int by) {
    return base + by;
}

CountedString text(TextId id) {
    return CountedString(resourceText(id));
}

/// Builds a display text, never beyond 255 characters.
class DisplayText {
public:
    // Cuts the part to the room that is left; once the text is full, further parts add nothing.
    // The inner minimum keeps the unsigned subtraction from wrapping.
    void append(std::string_view part) {
        const size_t room = CountedString::kMaxCapacity - std::min<size_t>(m_text.size(), CountedString::kMaxCapacity);
        m_text.append(part.substr(0, room));
    }
    // n counts from 1. Numbers outside the letter text are ignored, so a shorter resource text
    // loses letters but causes no failed access.
    void letter(const CountedString& letters, int n) {
        if (n >= 1 && static_cast<size_t>(n) <= letters.view().size()) append(letters.view().substr(n - 1, 1));
    }
    // Each piece is limited separately, so in a nearly full text the detail can be cut and the
    // closing bracket lost.
    void bracketed(std::string_view detail) {
        append("[");
        append(detail);
        append("]");
    }
    // The separator goes only between parts, so callers need not know whether an earlier part was
    // left out.
    void joined(std::string_view part) {
        if (!m_text.empty()) append(std::string_view(&kJoin, 1));
        append(part);
    }
    CountedString result() const { return CountedString(m_text); }

private:
    std::string m_text;
};

/// Letters for option bits: each (bit, letter) pair appends its letter when the bit is set.
struct LetterBit {
    // Index into the pair from getItemOptions: 0 is option word 1, 1 is option word 2.
    uint8_t word;
    uint8_t bit;
    // Position in the letter text, counted from 1.
    uint8_t letter;
};

// Letters come out in the order of the table, not in bit order, so rearranging a table changes the
// text shown.
void appendLetters(DisplayText& out, const CountedString& letters, const std::array<uint32_t, 2>& words,
                   std::initializer_list<LetterBit> bits) {
    for (const LetterBit& entry : bits)
        if (words[entry.word] & bitOf(entry.bit)) out.letter(letters, entry.letter);
}

}  // namespace

// Gives the text for one aspect of the selected item, or an empty text when nothing is selected or
// the aspect does not apply. Several modes are answered by another one: Automatic goes on to
// Parameter or Name, and Parameter can go on to KindName. setItemName and nameMatchesText use the
// Automatic text, so a change there also changes default method names.
CountedString ItemList::itemDisplayText(DisplayMode mode) {
    if (m_item == 0) return {};
    const int16_t kind = itemKind();
    using item_kind::kSection;
    switch (mode) {
        case DisplayMode::Automatic:
            if (kind == item_kind::kKind4) return {};
            // Kinds 1 to 3 are identified by their parameter, the others by their name. Kind 4 was
            // answered above, so its face text appears only when Name is asked for directly.
            return itemDisplayText(kind >= item_kind::kButton1 && kind <= item_kind::kKind3 ? DisplayMode::Parameter
                                                                                            : DisplayMode::Name);
        case DisplayMode::Name:
            switch (kind) {
                case item_kind::kKind3:
                // The item's kind word selects the text: a word of 2 gives 4042.
                case item_kind::kKind4: return text(offset(kKind3And4Faces, itemInt(item_column::kKindWord)));
                // A popup menu's parameter is shown as its name, while Parameter mode gives no
                // text for it in a window.
                case item_kind::kPopupMenu: return parameterText();
                case kSection: return sectionName();
                case item_kind::kKind10:
                case item_kind::kGrid + 1:
                case item_kind::kGrid + 2:
                case item_kind::kGrid + 3: return {};
                default: {
                    // Background objects have no data name to show, so they end here with an empty
                    // text.
                    if (!item_kind::isForeground(kind)) return {};
                    ListValue* list = loaded(false);
                    const ItemRef name = list->getCellItemRef(item_column::kDataName, m_scope);
                    return name.isEmpty() || !library() ? CountedString() : library()->itemName(name);
                }
            }
        case DisplayMode::Parameter:
            // These kinds have no parameter text of their own here; in a report the name of the
            // kind takes its place.
            if (kind == item_kind::kPicture || kind == item_kind::kPopupMenu)
                return m_reportFlag ? itemDisplayText(DisplayMode::KindName) : CountedString();
            if (kind == item_kind::kGrid) return {};
            if (kind == kSection) return sectionDetails();
            return parameterText();
        case DisplayMode::ParameterKind: {
            using namespace parameter_label;
            const uint32_t word1 = getItemOptions()[0];
            if (m_reportFlag) return text(word1 & kParameterBit ? kCalculation : kField);
            if (word1 & kParameterBit)
                return text(kind == item_kind::kEntry && !(word1 & (kTokensBit | kShows18Bit)) ? kCalculatedValue
                                                                                               : kCalculation);
            return text(kind == item_kind::kEntry ? kField : kPlainText);
        }
        case DisplayMode::ContentKind: {
            using namespace parameter_label;
            const uint32_t word1 = getItemOptions()[0];
            if (m_reportFlag) return text(word1 & kParameterBit ? kCalculation : kDataName);
            // Grids and combo variants are answered before the parameter bit is read, so the bit
            // has no influence on their text.
            if (kind == item_kind::kGrid) return text(kColumns);
            if (kind == item_kind::kComboVariant) return text(kChoices);
            // For an entry field, the parameter bit alone (word 1 = 4) gives the calculated value
            // text, and together with the tokens bit (word 1 = 6) the calculation text. Other
            // kinds give the calculation text in both cases.
            if (word1 & kParameterBit)
                return text(kind == item_kind::kEntry && !(word1 & kTokensBit) ? kCalculatedValue : kCalculation);
            if (kind == item_kind::kEntry) return text(kDataName);
            if (kind == item_kind::kPopupMenu) return text(kMenuName);
            if (kind == item_kind::kKind10) return text(kComponent);
            return text(kText);
        }
        case DisplayMode::KindName: {
            constexpr int kEntryNames = 1;
            constexpr int kCalculatedEntries = 3;
            constexpr int kButtonOffset = 6;
            constexpr int kKind10Name = 18;
            constexpr int kComboVariantName = 16;
            constexpr int kGridName = 17;
            // Zero stands for a kind without a name, such as the background objects, and gives an
            // empty text.
            int n = 0;
            if (kind == item_kind::kEntry && m_reportFlag) {
                n = kEntryNames;
            } else if (kind == item_kind::kEntry) {
                const int32_t variant = itemInt(item_column::kNumber);
                // Window entry fields have three variants, each with a plain and a calculated
                // name: variant 2 gives 3, or 6 with the tokens bit, which is text 4406. Unknown
                // variants count as the first.
                n = variant == 1 ? 2 : variant == 2 ? 3 : kEntryNames;
                if (getItemOptions()[0] & kTokensBit) n += kCalculatedEntries;
            } else if (kind >= item_kind::kButton1 && kind <= item_kind::kPopupList) {
                // Kinds 1 to 9 take names 7 to 15, directly behind the six entry field names.
                n = kind + kButtonOffset;
            } else if (kind == item_kind::kKind10) {
                n = kKind10Name;
            } else if (kind == item_kind::kComboVariant) {
                n = kComboVariantName;
            } else if (kind == item_kind::kGrid) {
                n = kGridName;
            }
            return n == 0 ? CountedString() : text(offset(kKindNames, n));
        }
        case DisplayMode::Left: {
            const int32_t left = itemInt(item_column::kLeft);
            // Reports store thousandths of a unit and show a measurement; windows show the stored
            // number as it is.
            return m_reportFlag ? measurement(left) : intToText(left);
        }
        case DisplayMode::Top: {
            int32_t top = itemInt(item_column::kTop);
            if (!m_reportFlag) return intToText(top);
            const int here = m_item;
            for (int number = here; number >= 1; --number) {
                selectItem(number);
                if (itemKind() != kSection) continue;
                top -= itemInt(item_column::kTop);
                break;
            }
            // The walk moved the selection, which the caller expects to find unchanged.
            selectItem(here);
            // A report's top edge is a line: the item stands this many lines below its section's marker.
            return intToText(top);
        }
        case DisplayMode::OptionLetters: return optionLetters();
        case DisplayMode::Attribute9: {
            constexpr int kBorderAttribute = 9;
            // Not each kind has this attribute, so its presence is checked before the value is
            // read and used as an offset.
            if (!hasStyleAttribute(kBorderAttribute)) return {};
            return text(offset(kAttribute9Names, getStyleAttribute(kBorderAttribute).kind9Number()));
        }
    }
    return {};
}

CountedString ItemList::measurement(int32_t thousandths) {
    return measurementToText(thousandths, true);
}

// Text and plain parameters are read directly. The other kinds hold tokens, which are turned back
// into text with the names of this list's scope. An empty parameter gives an empty text and never
// reaches the detokenizer.
CountedString ItemList::parameterText() {
    const ItemData data = getItemData();
    if (data.bytes.empty()) return {};
    if (data.kind == parameter_kind::kText || data.kind == parameter_kind::kPlain) return getItemText();
    const MemHandle shown =
        calculationText().detokenizeText(m_scope, {static_cast<CalculationKind>(data.kind), data.bytes});
    return CountedString(asText(shown.bytes()));
}

// Turns the section number into a name in three steps: fixed names from the table, then numbered
// levels, then subtotals. The table has to come first, because its sections 12 to 17 would
// otherwise fall through to the subtotal formula.
CountedString ItemList::sectionName() {
    struct Name {
        int16_t section;
        int index;
    };
    // Pairs of section number and offset. The offsets do not follow the section numbers, which is
    // why they are listed.
    constexpr Name kNames[] = {{1, 1}, {2, 3}, {12, 4}, {13, 2}, {14, 5}, {15, 6}, {16, 18}, {17, 19}};
    constexpr int16_t kFirstLevel = 18, kLastLevel = 26, kLevelBase = 17, kLevelIndex = 20;
    constexpr int kSubtotalIndex = 7, kSubtotalBase = 12;
    const auto s = static_cast<int16_t>(itemInt(item_column::kSectionKind));
    for (const Name& name : kNames)
        if (name.section == s) return text(offset(kSectionNames, name.index));
    if (s >= kFirstLevel && s <= kLastLevel)
        return fillText(offset(kSectionNames, kLevelIndex), intToText(s - kLevelBase).view());
    // Here the number runs the other way: section 3 gives 9 and section 11 gives 1.
    return fillText(offset(kSectionNames, kSubtotalIndex), intToText(kSubtotalBase - s).view());
}

// Lists the spacing before and after a section and, for a detail section, whether it is kept
// together. Section 14 has no details, and section 1 shows no spacing before it.
CountedString ItemList::sectionDetails() {
    constexpr int32_t kPageHeading = 14, kReportHeading = 1, kDetail = 2;
    constexpr int32_t kBeforeKinds = 3, kAfterKinds = 5;
    constexpr uint32_t kTogetherBit = bitOf(27);
    const int32_t s = itemInt(item_column::kSectionKind);
    if (s == kPageHeading) return {};
    DisplayText out;
    // The marker's words follow the section number: the kind of space before, the kind of space
    // after, then the distance for each in the same order.
    const int32_t before = itemInt(item_column::kSectionKind + 1);
    const int32_t after = itemInt(item_column::kSectionKind + 2);
    // A stored kind outside the known range is left out, because it would pick a text that belongs
    // to another group.
    if (s != kReportHeading && before >= 0 && before < kBeforeKinds)
        out.append(
            fillText(offset(kSpaceBefore, before), measurement(itemInt(item_column::kSectionKind + 3)).view()).view());
    if (after >= 0 && after < kAfterKinds)
        out.joined(
            fillText(offset(kSpaceAfter, after), measurement(itemInt(item_column::kSectionKind + 4)).view()).view());
    if (s == kDetail && (getItemOptions()[0] & kTogetherBit)) out.joined(text(kKeptTogether).view());
    return out.result();
}

CountedString ItemList::optionLetters() {
    return m_reportFlag ? reportOptionLetters() : windowOptionLetters();
}

// Letters that apply to several kinds come first, then those of the item's own kind. A kind
// without a case in the switch shows only the common ones.
CountedString ItemList::windowOptionLetters() {
    const CountedString letters = text(kWindowLetters);
    const std::array<uint32_t, 2> w = getItemOptions();
    const int16_t kind = itemKind();
    if (kind == item_kind::kComboBox) {
        // A combo box with a line count shows that count in place of letters. With a count of 0 it
        // goes on to the common letters.
        if (const int32_t shown = itemInt(item_column::kColumn35); shown != 0)
            return CountedString(std::string(text(kLinesShown).view()) + std::string(intToText(shown).view()));
    }
    DisplayText out;
    appendLetters(out, letters, w, {{0, 0, 1}, {1, 9, 30}});
    // Bit 1 of word 1 shows its letter only while the flag in word 2 is set.
    if (w[1] & kShows18Bit) appendLetters(out, letters, w, {{0, 1, 31}});
    switch (kind) {
        case item_kind::kEntry: out.append(entryLetters(letters, w).view()); break;
        // The same letter stands for the same option in different kinds, so a letter can be looked
        // up in one text whatever the kind; here bit 3 is letter 6, as for entry fields.
        case item_kind::kButton1:
        case item_kind::kButton2: appendLetters(out, letters, w, {{0, 3, 6}, {0, 19, 17}}); break;
        case item_kind::kKind3:
            appendLetters(out, letters, w, {{0, 9, 9}, {0, 10, 10}, {0, 11, 11}, {0, 19, 17}});
            break;
        case item_kind::kKind4:
            appendLetters(out, letters, w, {{0, 9, 9}, {0, 10, 10}, {0, 11, 11}, {0, 17, 15}});
            break;
        case item_kind::kList: appendLetters(out, letters, w, {{0, 18, 16}, {0, 13, 13}}); break;
        case item_kind::kPopupList: appendLetters(out, letters, w, {{0, 18, 16}}); break;
        case item_kind::kPicture: appendLetters(out, letters, w, {{0, 12, 12}, {0, 13, 13}, {0, 14, 14}}); break;
        case item_kind::kComboVariant:
            appendLetters(out, letters, w, {{0, 3, 6}, {0, 6, 3}, {0, 5, 8}, {0, 8, 5}});
            break;
        case item_kind::kGrid:
            appendLetters(out, letters, w,
                          {{0, 0, 1},
                           {0, 13, 13},
                           {0, 14, 14},
                           {0, 18, 16},
                           {0, 29, 19},
                           {0, 30, 20},
                           {0, 31, 21},
                           {1, 0, 22},
                           {1, 1, 23}});
            break;
        default: break;
    }
    return out.result();
}

// Lists the option letters, then format, attribute 14, column 30 and mask, each as a letter with
// its detail in brackets. Parts that the item does not use are left out.
CountedString ItemList::entryLetters(const CountedString& letters, const std::array<uint32_t, 2>& w) {
    constexpr int kFormatLetter = 27, kAttributeLetter = 25, kColumn30Letter = 26, kMaskLetter = 24;
    DisplayText out;
    ListValue* list = loaded(false);
    DataType type = currentItems().getItemType(list->getCellItemRef(item_column::kDataName, m_scope)).type;
    if (type == DataType::Sequence) type = DataType::Integer;
    // An entry field that shows a calculation is not typed into, so the letters for input options
    // are suppressed even if their bits are still set.
    const bool editable = !(w[0] & kTokensBit);
    // These options apply to one data type only, so the type of the item's data name decides
    // whether they are shown.
    if (editable && type == DataType::Character) appendLetters(out, letters, w, {{0, 6, 3}});
    if (editable && type == DataType::Number) appendLetters(out, letters, w, {{0, 7, 4}, {0, 8, 5}});
    appendLetters(out, letters, w, {{0, 3, 6}});
    if (editable) appendLetters(out, letters, w, {{0, 4, 7}, {0, 5, 8}});
    if (const CountedString format = getItemFormat(true); !format.view().empty()) {
        // The format kind selects the letter: kind 0 uses letter 27, kind 1 letter 28. The format
        // itself follows in brackets.
        out.letter(letters, kFormatLetter + itemInt(item_column::kFormatKind));
        out.bracketed(format.view());
    }
    constexpr int kAttribute14 = 14;
    constexpr int kAttribute14Column = 34;
    // The stored column is tested, not the decoded attribute, so a value of 0 counts as not set
    // and shows nothing.
    if (itemInt(kAttribute14Column) != 0) {
        const AttrValue::TopAndLow parts = getStyleAttribute(kAttribute14).splitTop4();
        out.letter(letters, kAttributeLetter);
        // The top four bits of the value choose the first text; the low 28 bits hold flags, of
        // which the lowest eight have names.
        std::string detail(text(offset(kAttributeTop, static_cast<int>(parts.top))).view());
        detail += '&';
        std::string names;
        for (int bit = 0; bit < kAttributeBitCount; ++bit) {
            // With bits 0 and 2 set, texts 4531 and 4533 are joined by a comma.
            if (!((parts.low & kLow28) & bitOf(bit))) continue;
            if (!names.empty()) names += ',';
            names += text(offset(kAttributeBits, bit)).view();
        }
        detail += names.empty() ? std::string(text(kNoAttributeBits).view()) : names;
        out.bracketed(detail);
    }
    if (const int32_t number = getItemColumn30(); number != 0) {
        out.letter(letters, kColumn30Letter);
        out.bracketed(intToText(number).view());
    }
    if (const CountedString mask = getItemMask(false); !mask.view().empty()) {
        out.letter(letters, kMaskLetter);
        const std::string_view stored = mask.view();
        // A mask ending in 0 and a digit from 1 to 7 refers to a preset. The length is tested
        // first, so the second last character exists.
        const bool preset =
            stored.size() >= 2 && stored[stored.size() - 2] == '0' && stored.back() >= '1' && stored.back() <= '7';
        // The digit's character code is added to the base, not its value: '3' is 51 and gives text
        // 16032. Other masks are shown without their first character, which is possible because
        // the mask is not empty. The preset's text lives until the end of the statement, by which
        // time bracketed has copied it.
        out.bracketed(preset ? text(offset(kMaskPresets, stored.back())).view() : stored.substr(1));
    }
    return out.result();
}

// Only entry fields and pictures have letters in a report; pictures show two options and stop, and
// other kinds give an empty text.
CountedString ItemList::reportOptionLetters() {
    const CountedString letters = text(kReportLetters);
    const std::array<uint32_t, 2> w = getItemOptions();
    DisplayText out;
    const int16_t kind = itemKind();
    if (kind == item_kind::kPicture) appendLetters(out, letters, w, {{0, 0, 1}, {0, 22, 5}});
    if (kind != item_kind::kEntry) return out.result();
    appendLetters(out, letters, w,
                  {{0, 0, 1},
                   {0, 5, 3},
                   {0, 21, 4},
                   {0, 22, 5},
                   {0, 23, 6},
                   {0, 8, 7},
                   {0, 24, 8},
                   {0, 25, 9},
                   {1, 2, 18},
                   {1, 7, 19}});
    constexpr uint32_t kOption37Bit = bitOf(8);
    constexpr int16_t kOneLine = -1;
    // This letter is derived: it appears for a height of exactly one text line while bit 8 of word
    // 2 is clear.
    if (!(w[1] & kOption37Bit) && itemInt(item_column::kHeight) == kOneLine) out.letter(letters, 20);
    // Indexed by the column's value, so 1 gives letter 2 and 3 gives letter 22. Entry 0 only fills
    // the place of the unused value, and the range test keeps other values out of the table.
    constexpr int kColumn39Letters[] = {0, 2, 21, 22, 23, 24};
    if (const int32_t value = getItemColumn39(); value >= 1 && value <= 5) out.letter(letters, kColumn39Letters[value]);
    if (const CountedString format = getItemFormat(true); !format.view().empty()) {
        constexpr int kFormatLetter = 25;
        // Format letters start at 25, right behind the letters 20 to 24 used above.
        out.letter(letters, kFormatLetter + itemInt(item_column::kFormatKind));
        out.bracketed(format.view());
    }
    return out.result();
}

// Replaces the text of the selected item and reports through textChanged whether its automatic
// display text became different. False is returned when nothing is selected or a grid's stored
// block is malformed, and the item is then unchanged.
bool ItemList::setItemText(uint8_t kind, Bytes newText, bool& textChanged) {
    textChanged = false;
    if (m_item == 0) return false;
    // Taken before anything is stored, since the comparison at the end needs the old text.
    const CountedString before = itemDisplayText(DisplayMode::Automatic);
    // A grid's parameter is a block: a four-byte big-endian length, the text, then further data
    // that must survive a change of text. The block keeps its stored kind, so the kind argument is
    // not used here.
    if (itemKind() == item_kind::kGrid) {
        const ItemData old = getItemData();
        constexpr size_t kLengthSize = 4;
        if (!old.bytes.empty() && old.bytes.size() < kLengthSize) return false;
        size_t rest = old.bytes.size();
        if (!old.bytes.empty()) {
            const uint32_t length = loadBig<uint32_t>(old.bytes, 0);
            // The length is compared with what follows the length field, which is known to be
            // there, so a stored length that runs past the end is caught before it is used as an
            // offset.
            if (length > old.bytes.size() - kLengthSize) return false;
            rest = kLengthSize + length;
        }
        std::vector<uint8_t> block(kLengthSize);
        storeBig<uint32_t>(block, 0, static_cast<uint32_t>(newText.size()));
        block.insert(block.end(), newText.begin(), newText.end());
        // Appends what stood behind the old text. A block of 20 bytes with length 10 has its tail
        // at 14, so a new text of 3 bytes gives 4 + 3 + 6 = 13 bytes. A grid without data has no
        // tail.
        block.insert(block.end(), old.bytes.begin() + static_cast<ptrdiff_t>(std::min(rest, old.bytes.size())),
                     old.bytes.end());
        setItemData(old.kind, block);
    } else {
        // Bytes of a kind other than the item's default are not stored; the parameter becomes
        // empty and takes the given kind.
        setItemData(kind, kind == defaultParameterKind() ? newText : Bytes());
    }
    // The comparison is made only for a window that shows item texts. Without one, textChanged
    // stays false even if the text is different now.
    if (m_window && m_window->showsItemTexts())
        textChanged = itemDisplayText(DisplayMode::Automatic).view() != before.view();
    return true;
}

}  // namespace pardo
