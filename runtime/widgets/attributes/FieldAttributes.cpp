/*
 * Answers requests for the properties of the item that is current in an ItemList. findRow turns
 * the property number into a row of kFieldRows, hasProperty checks that the item's kind has it,
 * and read or assign hands over to the helper for the row's source. Values are fetched from and
 * stored to the current item, so a helper that selects another item must select the first one
 * again. A helper that gives false passes the request on to the common handling. Separately,
 * replaceItemByCopy puts a copy of another item in the place of the current one.
 */
#include "runtime/widgets/attributes/FieldAttributes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "runtime/desktop/app/SystemMetrics.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/foundation/formats/BooleanFormat.h"
#include "runtime/foundation/formats/FormatKind.h"
#include "runtime/foundation/formats/NumberFormat.h"
#include "runtime/foundation/formats/TextFormat.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/widgets/attributes/AttributeValues.h"
#include "runtime/widgets/attributes/GridPaneMembers.h"
#include "runtime/widgets/attributes/GridRecord.h"
#include "runtime/widgets/attributes/ItemContent.h"
#include "runtime/widgets/attributes/Measurement.h"

namespace pardo {

namespace {

/// Where a property's value lives.
enum class Source : uint8_t {
    Position,   ///< a word of the item descriptor
    Colour,     ///< an appearance attribute holding a colour slot
    OptionBit,  ///< a bit of option word 1 or 2
    Attribute,  ///< an appearance attribute holding a number
    Split,      ///< the top 4 bits or the low 28 bits of appearance attribute 14
    Column,     ///< a number kept in a column of the item's row
    Name,       ///< the item's name in the class's method list
    Fixed,      ///< read-only facts of the item
    Number,     ///< an integer column of the item's row
    Constant,   ///< an integer column of the item's row, named by a constant of a range
    Style,      ///< an appearance attribute named by a constant of a range
    Rule,       ///< a property with a rule of its own
    GridCode,   ///< a pattern in one of the appearance codes of a grid's layout
    GridPane,   ///< the size of a pane of a grid's layout
};

/// Which items have the property.
enum class Kinds : uint8_t { Any, Grids, EntryOrText, Entries, Sections, BinaryData, NotBinaryData };

// ReportColumn is not a word of its own: positionWord gives it the same word as Left.
enum class Position : uint8_t { Top, Left, Height, Width, ReportColumn };
// The values that readFact can answer; canAssign and assign both refuse them.
enum class Fact : uint8_t { Exists, Identity, IsBackground, FieldHeight, HoldsLines, GridPane, Container };
enum class Column : uint8_t { Column30, Column35, Column39 };
enum class Part : uint8_t { Top, Low };
enum class Rule : uint8_t {
    Mode409,
    Mode410,
    Locked449,
    Mode494,
    Kind441,
    Link722,
    DataType726,
    DataName443,
    Format724,
    Mask725,
    BinaryData445,
    Number440,
    Text444
};

/// One property: its source and where in it (descriptor word, attribute number, option word and bit), the stored
/// range that an assignment must meet, what a read adds to the stored value, whether the bit reads inverted, and
/// the items that have it.
struct FieldRow {
    int32_t property;
    Source source;
    int16_t where;
    // Counted from 0 within one 32-bit option word; used by OptionBit rows only.
    int16_t bit = 0;
    // The limits apply to the number as assigned, before readOffset is taken off: 417 accepts 1 to
    // 16 and stores 0 to 15. In Constant and Style rows the two are the first and last constant of
    // the range.
    int32_t low = 0;
    int32_t high = 0;
    int16_t readOffset = 0;
    bool inverted = false;
    // Checked by hasProperty before any access, so the helpers can rely on the kind of item.
    Kinds kinds = Kinds::Any;
};

// Option words are numbered from 1 here, so code that indexes the array of two takes 1 off.
constexpr int16_t kWord1 = 1, kWord2 = 2;
// These numbers are cast to AttrValue::Kind when an attribute is stored, so they must stay in step
// with that enumeration.
constexpr int16_t kAttrForeColour = 1, kAttrBackColour = 2, kAttrNumber3 = 3, kAttrPattern = 4, kAttrFontIndex = 5,
                  kAttrFontSize = 6, kAttrFontStyle = 7, kAttrNumber8 = 8, kAttrBorder = 9, kAttrNumber10 = 10,
                  kAttrColour12 = 12, kAttrColour13 = 13;
constexpr int16_t kWordSize = 16;
/// Attribute 8 also takes a plain number up to this.
constexpr int32_t kMostAttribute8 = 31;
constexpr int32_t kTableSize = 16;

// Leaves both limits at 0, so it does not suit the sources whose assignment checks a range, such
// as Attribute, Split, Column and Number.
constexpr FieldRow row(int32_t property, Source source, int16_t where) {
    return {property, source, where};
}
// Describes one option bit. `inverted` says that the property is true while the bit is clear.
constexpr FieldRow bit(int32_t property, int16_t word, int16_t number, bool inverted = false,
                       Kinds kinds = Kinds::Any) {
    return {property, Source::OptionBit, word, number, 0, 1, 0, inverted, kinds};
}
// `low` and `high` include the offset, since they are compared with the user's number and not with
// the stored one.
constexpr FieldRow attribute(int32_t property, int16_t attributeNumber, int32_t low, int32_t high, int16_t offset) {
    return {property, Source::Attribute, attributeNumber, 0, low, high, offset};
}
/// A property whose value comes from the constants `first` to `last` (resource texts 27000 + n).
constexpr FieldRow constant(int32_t property, Source source, int16_t where, int32_t first, int32_t last,
                            Kinds kinds = Kinds::Any) {
    return {property, source, where, 0, first, last, 0, false, kinds};
}
// Keeps the rule in `where`, from which read and assign cast it back.
constexpr FieldRow rule(int32_t property, Rule which, Kinds kinds = Kinds::Any) {
    return {property, Source::Rule, static_cast<int16_t>(which), 0, 0, 0, 0, false, kinds};
}

// The order of the rows is free, as findRow goes through kRowPlaces; if a property had two rows,
// the first would count. Some rows share storage: 447 and 506 read the same bit in opposite
// senses, and 552 is the bit that an assignment to 535 also sets or clears.
constexpr FieldRow kFieldRows[] = {
    row(401, Source::Position, static_cast<int16_t>(Position::Top)),
    row(402, Source::Position, static_cast<int16_t>(Position::Left)),
    row(403, Source::Position, static_cast<int16_t>(Position::Height)),
    row(404, Source::Position, static_cast<int16_t>(Position::Width)),
    row(550, Source::Position, static_cast<int16_t>(Position::ReportColumn)),
    row(416, Source::Colour, kAttrBackColour),
    row(464, Source::Colour, kAttrForeColour),
    row(720, Source::Colour, kAttrColour12),
    row(721, Source::Colour, kAttrColour13),
    attribute(417, kAttrNumber3, 1, kTableSize, 1),
    attribute(465, kAttrFontIndex, 1, kTableSize, 1),
    attribute(466, kAttrFontSize, 2, 500, 0),
    attribute(469, kAttrPattern, 1, kTableSize, 1),
    attribute(564, kAttrFontStyle, 0, 72, 0),
    row(1, Source::Name, 0),
    {508, Source::Split, static_cast<int16_t>(Part::Top), 0, 0, 15},
    {509, Source::Split, static_cast<int16_t>(Part::Low), 0, 0, (1 << 28) - 1},
    {511, Source::Column, static_cast<int16_t>(Column::Column35), 0, INT32_MIN, INT32_MAX},
    {519, Source::Column, static_cast<int16_t>(Column::Column30), 0, INT32_MIN, INT32_MAX},
    {535, Source::Column, static_cast<int16_t>(Column::Column39), 0, 0, 5},
    row(10, Source::Fixed, static_cast<int16_t>(Fact::Exists)),
    row(25, Source::Fixed, static_cast<int16_t>(Fact::Identity)),
    row(442, Source::Fixed, static_cast<int16_t>(Fact::IsBackground)),
    row(439, Source::Fixed, static_cast<int16_t>(Fact::FieldHeight)),
    row(472, Source::Fixed, static_cast<int16_t>(Fact::GridPane)),
    row(473, Source::Fixed, static_cast<int16_t>(Fact::Container)),
    {518, Source::Fixed, static_cast<int16_t>(Fact::HoldsLines), 0, 0, 0, 0, false, Kinds::Entries},
    bit(446, kWord1, 0, true),
    bit(447, kWord1, 1),
    bit(448, kWord1, 2),
    bit(450, kWord1, 3),
    bit(451, kWord1, 4),
    bit(452, kWord1, 5),
    bit(453, kWord1, 6),
    bit(454, kWord1, 7),
    bit(455, kWord1, 8),
    bit(456, kWord1, 9),
    bit(457, kWord1, 10),
    bit(458, kWord1, 11),
    bit(459, kWord1, 17),
    bit(461, kWord1, 19),
    bit(462, kWord1, 12),
    bit(463, kWord1, 18),
    bit(471, kWord2, 2),
    bit(493, kWord2, 5, true, Kinds::Grids),
    bit(506, kWord1, 1, true),
    bit(514, kWord2, 9, true),
    bit(552, kWord1, 20),
    bit(553, kWord1, 21),
    bit(554, kWord1, 22),
    bit(555, kWord1, 23),
    bit(556, kWord1, 24),
    bit(557, kWord1, 25),
    bit(563, kWord1, 27),
    bit(565, kWord1, 26),
    bit(566, kWord2, 7, false, Kinds::EntryOrText),
    bit(567, kWord2, 8, true),
    bit(474, kWord1, 29, false, Kinds::Grids),
    bit(475, kWord1, 31, false, Kinds::Grids),
    bit(476, kWord1, 30, false, Kinds::Grids),
    bit(477, kWord2, 0, false, Kinds::Grids),
    bit(478, kWord2, 1, false, Kinds::Grids),
    bit(723, kWord2, 6),
    {250, Source::Number, item_column::kModeNumber, 0, INT32_MIN, INT32_MAX},
    constant(460, Source::Constant, item_column::kKindWord, 140, 159),
    constant(558, Source::Constant, item_column::kSectionKind, 200, 229, Kinds::Sections),
    constant(559, Source::Constant, item_column::kSectionKind + 1, 230, 239, Kinds::Sections),
    constant(561, Source::Constant, item_column::kSectionKind + 2, 240, 249, Kinds::Sections),
    constant(467, Source::Style, kAttrNumber8, 160, 169),
    constant(468, Source::Style, kAttrBorder, 170, 179),
    constant(470, Source::Style, kAttrNumber10, 180, 189),
    rule(409, Rule::Mode409),
    rule(410, Rule::Mode410),
    rule(449, Rule::Locked449),
    rule(494, Rule::Mode494),
    rule(441, Rule::Kind441),
    rule(722, Rule::Link722),
    rule(726, Rule::DataType726, Kinds::Entries),
    rule(443, Rule::DataName443),
    rule(724, Rule::Format724, Kinds::Entries),
    rule(725, Rule::Mask725),
    rule(445, Rule::BinaryData445, Kinds::BinaryData),
    rule(440, Rule::Number440),
    rule(444, Rule::Text444, Kinds::NotBinaryData),
    {487, Source::GridCode, 0, 0, 0, 0, 0, false, Kinds::Grids},
    {488, Source::GridCode, 1, 0, 0, 0, 0, false, Kinds::Grids},
    {489, Source::GridCode, 2, 0, 0, 0, 0, false, Kinds::Grids},
    {515, Source::GridPane, 0, 0, 0, 0, 0, false, Kinds::Grids},
    {516, Source::GridPane, 1, 0, 0, 0, 0, false, Kinds::Grids},
    {517, Source::GridPane, 2, 0, 0, 0, 0, false, Kinds::Grids},
};

/// Window items keep their lengths as stored integers; report items keep thousandths of an inch, and their height
/// (403) in points.
constexpr int32_t kPointsPerInch = 72;
// Named because these two properties depart from the common treatment of positions: the height may
// count text lines, and 550 is a column number even in a report.
constexpr int32_t kHeight = 403, kReportColumn = 550;
constexpr int32_t kMostTextLines = 10;
// Columns run from 0, so this allows 240 of them.
constexpr int32_t kLastReportColumn = 239;

/// Items of this kind keep binary data as their data parameter.
constexpr int16_t kBinaryDataKind = 24;

// Evaluated while compiling, to give kRowPlaces its size. With 726 as the highest number the array
// has 727 entries, and a new row with a higher number enlarges it by itself.
constexpr int32_t highestRowProperty() {
    int32_t highest = 0;
    for (const FieldRow& r : kFieldRows) highest = std::max(highest, r.property);
    return highest;
}

/// Each property number's place in the table, its first row there; kNoRow for a property that the table lacks.
constexpr int16_t kNoRow = -1;
// Built while compiling, so a lookup is one index instead of a search through the rows.
constexpr auto kRowPlaces = [] {
    std::array<int16_t, highestRowProperty() + 1> places{};
    places.fill(kNoRow);
    // Runs from the last row to the first, so that the first row of a repeated property is written
    // last and stays. The test comes before the decrement, which lets the unsigned counter reach 0
    // without wrapping round.
    for (size_t at = std::size(kFieldRows); at-- > 0;) places[kFieldRows[at].property] = static_cast<int16_t>(at);
    return places;
}();

const FieldRow* findRow(int32_t property) {
    // Property numbers come from the request and can be anything, so both ends are checked before
    // the number serves as an index.
    if (property < 0 || property >= std::ssize(kRowPlaces)) return nullptr;
    const int16_t place = kRowPlaces[property];
    return place == kNoRow ? nullptr : &kFieldRows[place];
}

// Rows for any item are settled before the item's kind is asked for.
bool hasProperty(ItemList& items, const FieldRow& r) {
    if (r.kinds == Kinds::Any) return true;
    const int16_t kind = items.itemKind();
    switch (r.kinds) {
        case Kinds::Grids: return kind == item_kind::kGrid;
        case Kinds::EntryOrText: return kind == item_kind::kEntry || kind == item_kind::kText;
        case Kinds::Entries: return kind == item_kind::kEntry;
        case Kinds::Sections: return kind == item_kind::kSection;
        case Kinds::BinaryData: return kind == kBinaryDataKind;
        case Kinds::NotBinaryData: return kind != kBinaryDataKind;
        case Kinds::Any: break;
    }
    return false;
}

// Gives a reference into the caller's descriptor, so that reading and assigning share one mapping
// from position to word. The descriptor has to outlive the reference.
int16_t& positionWord(ItemDescriptor& descriptor, Position position) {
    switch (position) {
        case Position::Top: return descriptor.top;
        case Position::Height: return descriptor.height;
        case Position::Width: return descriptor.width;
        case Position::Left:
        case Position::ReportColumn: break;
    }
    return descriptor.left;
}

// --- positions ---

bool readPosition(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    ItemDescriptor descriptor;
    items.describeItem(descriptor, false);
    const int16_t stored = positionWord(descriptor, static_cast<Position>(r.where));
    // Window items, report columns, and report heights below 1, which count text lines, are shown
    // as stored. The rest are lengths.
    if (!items.isReport() || r.property == kReportColumn || (r.property == kHeight && stored < 1)) {
        request.result->setInt(stored);
        return true;
    }
    // Points become thousandths of an inch: 36 points give 500. The division drops the remainder,
    // so 1 point gives 13.
    const int32_t internal = r.property == kHeight ? stored * 1000 / kPointsPerInch : stored;
    request.result->setNumber(internalToUserUnits(internal), kLengthDecimals);
    return true;
}

// Checks a position for a window item, where the stored integer is the user's integer.
std::optional<int16_t> windowPosition(ItemList& items, const FieldRow& r, const Value& argument) {
    const std::optional<int32_t> value = argumentInt(argument);
    if (!value) return std::nullopt;
    int32_t low = 0;
    // Negative heights, down to -10, count text lines; the other positions start at 0.
    if (r.property == kHeight) low = -kMostTextLines;
    // Items of this kind may have a negative width, as far as the longest length either way.
    if (r.property == 404 && items.isKind22()) low = -kLongestLength;
    if (*value < low || *value > kLongestLength) return std::nullopt;
    return static_cast<int16_t>(*value);
}

// Converts a position for a report item: 550 stays a plain column number, the height goes to
// points, and the others are stored in thousandths of an inch.
std::optional<int16_t> reportPosition(const FieldRow& r, const Value& argument) {
    if (r.property == kReportColumn) {
        const std::optional<int32_t> column = argumentInt(argument);
        if (!column || *column < 0 || *column > kLastReportColumn) return std::nullopt;
        return static_cast<int16_t>(*column);
    }
    const std::optional<double> length = argumentNumber(argument);
    if (!length) return std::nullopt;
    if (r.property == kHeight && *length < 0) {
        // A negative height counts text lines.
        if (*length < -kMostTextLines) return std::nullopt;
        // Lines are whole, so the number is rounded and not converted as a length: -2.6 becomes
        // -3.
        return static_cast<int16_t>(std::lround(*length));
    }
    int32_t internal = 0;
    if (!userUnitsToInternal(*length, internal)) return std::nullopt;
    // Adding 500 rounds to the nearest point. 500 thousandths give 36 points, and the 13 that
    // readPosition makes of 1 point comes back as 1 and not as 0.
    if (r.property == kHeight) internal = (internal * kPointsPerInch + 500) / 1000;
    return static_cast<int16_t>(internal);
}

// The argument is checked first. Then the whole descriptor is fetched, one word is changed and all
// of it is stored, so the other positions, the kind and the data name are kept.
bool assignPosition(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    const std::optional<int16_t> word =
        items.isReport() ? reportPosition(r, *request.argument) : windowPosition(items, r, *request.argument);
    if (!word) return false;
    ItemDescriptor descriptor;
    items.describeItem(descriptor, false);
    positionWord(descriptor, static_cast<Position>(r.where)) = *word;
    items.storeItemDescriptor(descriptor, true);
    return answeredTrue(request);
}

// --- colours, option bits and attributes ---

bool readColour(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    // The stored slot counts from 0, the colour number from 1; colourNumberToSlot makes the
    // reverse step for ordinary numbers.
    request.result->setInt(static_cast<int32_t>(items.getStyleAttribute(r.where).payload()) + 1);
    return true;
}

bool assignColour(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    const std::optional<int32_t> number = argumentInt(*request.argument);
    int32_t slot = 0;
    if (!number || !colourNumberToSlot(items, *number, slot)) return false;
    // The row's `where` is the attribute's number and at the same time its kind in AttrValue, so a
    // value built from it goes to the attribute that readColour reads.
    items.setStyleAttribute(AttrValue(static_cast<AttrValue::Kind>(r.where), static_cast<uint32_t>(slot)));
    return answeredTrue(request);
}

// Gives the property's value and not the raw bit: for 446, which is inverted, a clear bit 0 reads
// as true.
bool optionBit(ItemList& items, const FieldRow& r) {
    const std::array<uint32_t, 2> words = items.getItemOptions();
    const bool set = (words[r.where - 1] >> r.bit & 1U) != 0;
    return set != r.inverted;
}

/// Clearing this option also clears the item's extra word.
constexpr int32_t kExtraCleared = 565;

// Also called by assignModePair with a row that is not in the table, so it may use only the row it
// is given.
bool assignOptionBit(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    const std::optional<bool> on = argumentBoolean(*request.argument);
    if (!on) return false;
    std::array<uint32_t, 2> words = items.getItemOptions();
    uint32_t& word = words[r.where - 1];
    const uint32_t mask = 1U << r.bit;
    // The comparison with `inverted` turns the wanted value into the wanted bit: assigning true to
    // 446 clears bit 0.
    const uint32_t changed = (*on != r.inverted) ? word | mask : word & ~mask;
    // The words are stored only when the bit really changes.
    if (changed != word) {
        word = changed;
        items.setItemOptions(words);
    }
    // Outside the test for a change, so assigning false clears the extra word even if the bit was
    // clear already.
    if (r.property == kExtraCleared && !*on) items.setItemColumn(item_column::kExtra, 0);
    return answeredTrue(request);
}

bool assignAttribute(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    const std::optional<int32_t> value = argumentInt(*request.argument);
    // Checked before the offset is taken off, so the subtraction cannot go below zero and wrap in
    // the unsigned cast. For 465 the lowest number, 1, is stored as 0.
    if (!value || *value < r.low || *value > r.high) return false;
    items.setStyleAttribute(
        AttrValue(static_cast<AttrValue::Kind>(r.where), static_cast<uint32_t>(*value - r.readOffset)));
    return answeredTrue(request);
}

// Attribute 14 holds two properties, 508 in its top 4 bits and 509 in the other 28.
constexpr int16_t kAttrSplit = 14;
/// Column 39 also decides bit 20 of the first option word.
constexpr int kColumn39Bit = 20;

// Reads the columns that have accessors of their own in ItemList, unlike Number and Constant rows,
// which pass a column number.
int32_t columnValue(ItemList& items, Column column) {
    switch (column) {
        case Column::Column30: return items.getItemColumn30();
        case Column::Column35: return items.getItemColumn35();
        case Column::Column39: return items.getItemColumn39();
    }
    return 0;
}

bool assignColumn(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    const std::optional<int32_t> value = argumentInt(*request.argument);
    // For 511 and 519 the limits are those of the type, so any integer passes; 535 takes 0 to 5.
    if (!value || *value < r.low || *value > r.high) return false;
    switch (static_cast<Column>(r.where)) {
        case Column::Column30: items.setItemColumn30(*value); break;
        case Column::Column35: items.setItemColumn35(*value); break;
        case Column::Column39: {
            // The column and bit 20 of the first option word must agree, so both are written here:
            // the bit is set for any value but 0. Property 552 shows the same bit and changes
            // along with it.
            items.setItemColumn39(*value);
            std::array<uint32_t, 2> words = items.getItemOptions();
            const uint32_t mask = 1U << kColumn39Bit;
            words[0] = *value != 0 ? words[0] | mask : words[0] & ~mask;
            items.setItemOptions(words);
            break;
        }
    }
    return answeredTrue(request);
}

// The limits of the two rows, 15 and 268435455, are the largest values that fit 4 and 28 bits, so
// neither part can spill into the other.
bool assignSplit(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    const std::optional<int32_t> value = argumentInt(*request.argument);
    if (!value || *value < r.low || *value > r.high) return false;
    // The attribute is stored as a whole, so the part that is not assigned has to be fetched first
    // and put back.
    AttrValue::TopAndLow parts = items.getStyleAttribute(kAttrSplit).splitTop4();
    (static_cast<Part>(r.where) == Part::Top ? parts.top : parts.low) = static_cast<uint32_t>(*value);
    AttrValue attribute;
    attribute.setTop4(parts);
    items.setStyleAttribute(attribute);
    return answeredTrue(request);
}

/// An unnamed item goes by its identity.
void readName(ItemList& items, Value& result) {
    const std::string name = items.getItemName();
    // An item with identity 1005 and no name reads as the text 1005.
    result.setText(name.empty() ? std::to_string(items.itemIdent()) : name);
}

bool assignName(ItemList& items, PropertyRequest& request) {
    // Items of reports and background items cannot be named. canAssign makes the same test, and
    // the two have to agree.
    if (items.isReport() || items.isBackgroundKind()) return false;
    CountedString scratch;
    // The name is copied into a string because setItemName takes a pointer to one.
    const std::string name(request.argument->peekText(scratch));
    items.setItemName(&name);
    return answeredTrue(request);
}

/// A framed entry field (border styles 3 and 4) gives this much of its height to the frame.
constexpr int32_t kFramedBorderAllowance = 4;
constexpr uint32_t kFirstFramedBorder = 3, kLastFramedBorder = 4;
/// A height of this many text lines is one line.
constexpr int16_t kOneTextLine = -1;
constexpr int32_t kPointsPerInchOfFonts = 72;
/// Half of an inch in points, which rounds the line height to the nearest pixel.
constexpr int32_t kHalfInchOfPoints = kPointsPerInchOfFonts / 2;
/// The line height counts the font's size and this much leading.
constexpr int32_t kLineLeading = 2;
/// A field holds more than one line when it has room for this many.
constexpr int32_t kLinesOfAMultilineField = 2;

/// Whether an entry field is tall enough for more than one line of its font. A height of text lines, and any
/// height of a report item, holds more than one line unless it is one line.
bool holdsMoreThanOneLine(ItemList& items) {
    // The stored height is taken from the descriptor because it can be negative and then counts
    // lines; itemRectangle would not show that difference.
    ItemDescriptor descriptor;
    items.describeItem(descriptor, false);
    int32_t height = descriptor.height;
    // For report items and for heights in lines the font does not matter: -1 is one line, and any
    // other height counts as more.
    if (items.isReport() || height < 0) return height != kOneTextLine;
    const uint32_t border = items.getStyleAttribute(kAttrBorder).payload();
    // The frame is taken off only when something remains, so the height does not drop to zero or
    // below.
    if (border >= kFirstFramedBorder && border <= kLastFramedBorder && height > kFramedBorderAllowance)
        height -= kFramedBorderAllowance;
    // The line height in pixels comes from the font size in points. At 96 pixels per inch, size 12
    // gives (96 * 14 + 36) / 72 = 19, so two lines need 38 pixels, or 42 with a frame.
    const int32_t fontSize = static_cast<int32_t>(items.getStyleAttribute(kAttrFontSize).payload());
    const int32_t lineHeight =
        (screenMetrics().pixelsPerInchY * (fontSize + kLineLeading) + kHalfInchOfPoints) / kPointsPerInchOfFonts;
    return kLinesOfAMultilineField * lineHeight <= height;
}

constexpr ConstantRange kGridPaneConstants{360, 365};

/// The pane of its grid that the item lies in, 1 to 4; 0 for an item outside grids.
int32_t gridPaneOf(ItemList& items) {
    // The grid has to be the current item while its layout and panes are read, so the item is
    // remembered here and selected again at the end.
    const int item = items.currentItem();
    const int32_t grid = items.itemOrder();
    int pane = 0;
    if (grid != 0 && items.selectItem(grid)) {
        // A container without a grid layout leaves the pane at 0.
        if (const std::optional<GridLayout> layout = readGridLayout(items)) {
            // Item numbers above the base belong to background items, which the membership test
            // treats separately.
            const bool background = item > ItemList::kBackgroundBase;
            // Stops at the first pane that claims the item.
            for (int candidate = 1; candidate <= GridPaneMembers::kPanes && pane == 0; ++candidate)
                if (GridPaneMembers(items, *layout, background, candidate).isMember(item)) pane = candidate;
        }
    }
    // There is no return above this line, so the caller gets its item back on every path.
    items.selectItem(item);
    return pane;
}

bool readFact(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    switch (static_cast<Fact>(r.where)) {
        case Fact::Exists: request.result->setBoolean(BooleanState::True); break;
        case Fact::Identity: request.result->setInt(items.itemIdent()); break;
        case Fact::IsBackground:
            // Report items read as false whatever their kind.
            request.result->setBoolean(booleanState(!items.isReport() && items.isBackgroundKind()));
            break;
        case Fact::FieldHeight: {
            // This is the height of the item's rectangle. Property 403 gives the stored word
            // instead, which may count text lines.
            const Rect16 rect = items.itemRectangle();
            request.result->setInt(rect.bottom - rect.top);
            break;
        }
        case Fact::HoldsLines: request.result->setBoolean(booleanState(holdsMoreThanOneLine(items))); break;
        case Fact::GridPane: request.result->setConstantOrInt(kGridPaneConstants, gridPaneOf(items)); break;
        // The number of the item that contains this one, 0 for none; gridPaneOf looks for the grid
        // under the same number.
        case Fact::Container: request.result->setInt(items.itemOrder()); break;
    }
    return true;
}

// --- numbers and constants of the row and of the attributes ---

ConstantRange rangeOf(const FieldRow& r) {
    // Constant and Style rows keep the first and last constant in the fields that other rows use
    // as limits.
    return {r.low, r.high};
}

/// Window classes store a border style of 3 as 0.
constexpr int32_t kBorderStoredAsZero = 3;

// The payload as stored, without an offset, since these attributes are shown through constants.
int32_t styleValue(ItemList& items, const FieldRow& r) {
    return static_cast<int32_t>(items.getStyleAttribute(r.where).payload());
}

bool assignNumberColumn(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    const std::optional<int32_t> value = argumentInt(*request.argument);
    if (!value || *value < r.low || *value > r.high) return false;
    // Here `where` is the column number itself.
    items.setItemColumn(r.where, *value);
    return answeredTrue(request);
}

bool assignConstantColumn(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    // No `most` is passed, so a plain number that is not a value of the range is refused once the
    // range has named constants.
    const std::optional<int32_t> value = argumentConstant(*request.argument, rangeOf(r));
    if (!value) return false;
    items.setItemColumn(r.where, *value);
    return answeredTrue(request);
}

bool assignStyle(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    // Attribute 8 takes plain numbers from 0 to 31 besides its constants; -1 switches that off for
    // the other two.
    const int32_t most = r.where == kAttrNumber8 ? kMostAttribute8 : -1;
    std::optional<int32_t> value = argumentConstant(*request.argument, rangeOf(r), most);
    if (!value) return false;
    // Report items keep the 3. On a window item it becomes 0, and styleValue does not turn that
    // back into 3.
    if (r.where == kAttrBorder && !items.isReport() && *value == kBorderStoredAsZero) value = 0;
    items.setStyleAttribute(AttrValue(static_cast<AttrValue::Kind>(r.where), static_cast<uint32_t>(*value)));
    return answeredTrue(request);
}

// --- properties with rules of their own ---

/// Column 3 of an entry field of a window class holds 1 to 4: one more than two flags, 409's in bit 1 and 410's in
/// bit 0. Other items keep the flags in bits 13 and 14 of the first option word.
constexpr int32_t kModePairFirst = 1, kModePairLast = 4;
constexpr int16_t kOtherItemsBit409 = 13;

// Decides where 409 and 410 live for this item; reading and assigning both ask here, so that they
// use the same place.
bool usesModePair(ItemList& items) {
    return !items.isReport() && items.itemKind() == item_kind::kEntry;
}

// The flag's bit in the pair after 1 has been taken off.
int32_t modePairMask(Rule which) {
    return which == Rule::Mode409 ? 2 : 1;
}

FieldRow otherItemsBit(Rule which) {
    // Builds a row on the spot, so the option bit functions can be reused: bit 13 for 409 and bit
    // 14 for 410. Property number 0 keeps assignOptionBit from applying its special rule for 565.
    return bit(0, kWord1, static_cast<int16_t>(kOtherItemsBit409 + (which == Rule::Mode409 ? 0 : 1)));
}

bool readModePair(ItemList& items, Rule which, Value& result) {
    if (!usesModePair(items)) {
        result.setBoolean(booleanState(optionBit(items, otherItemsBit(which))));
        return true;
    }
    const int32_t pair = items.getItemColumn(item_column::kNumber);
    // A pair of 3 gives 2 after the subtraction, so 409 is on and 410 is off; 4 means both. Any
    // number outside 1 to 4 reads as off for both.
    const bool on = pair >= kModePairFirst && pair <= kModePairLast && ((pair - 1) & modePairMask(which)) != 0;
    result.setBoolean(booleanState(on));
    return true;
}

bool assignModePair(ItemList& items, Rule which, PropertyRequest& request) {
    if (!usesModePair(items)) return assignOptionBit(items, otherItemsBit(which), request);
    const std::optional<bool> on = argumentBoolean(*request.argument);
    if (!on) return false;
    const int32_t pair = items.getItemColumn(item_column::kNumber);
    // Only a column that holds a pair is changed; another number stays, and the request is still
    // answered.
    if (pair >= kModePairFirst && pair <= kModePairLast) {
        // Works on the flags without the added 1. Switching 409 on in a pair of 1 gives 0 | 2 = 2,
        // stored as 3, and 410 keeps its state.
        const int32_t flags = *on ? (pair - 1) | modePairMask(which) : (pair - 1) & ~modePairMask(which);
        items.setItemColumn(item_column::kNumber, flags + 1);
    }
    return answeredTrue(request);
}

/// 449 belongs to entry fields of window classes, and to kinds 1 to 3 when their number is set.
bool hasLockedFlag(ItemList& items) {
    if (items.isReport()) return false;
    const int16_t kind = items.itemKind();
    if (kind == item_kind::kEntry) return true;
    // Relies on the numbers of these kinds lying next to each other.
    return kind >= item_kind::kButton1 && kind <= item_kind::kKind3 &&
           items.getItemColumn(item_column::kModeNumber) != 0;
}

constexpr int32_t kLockedValue = 1;

// Uses the same column as the pair of 409 and 410. In an entry field of a window class, 1 stands
// for locked and, read as a pair, for both flags off.
bool assignLocked(ItemList& items, PropertyRequest& request) {
    const std::optional<bool> on = argumentBoolean(*request.argument);
    if (!on) return false;
    // Unlocking clears the column only if it holds the locked value, so another number stored
    // there is not lost.
    if (*on)
        items.setItemColumn(item_column::kNumber, kLockedValue);
    else if (items.getItemColumn(item_column::kNumber) == kLockedValue)
        items.setItemColumn(item_column::kNumber, 0);
    return answeredTrue(request);
}

constexpr ConstantRange kModeConstants{475, 477};
/// Buttons of kinds 1 and 2 number themselves from their mode: 200 and 201, or 202 and 203.
constexpr int32_t kFirstModeNumber = 200;

// Kinds that take no mode. assignMode asks only for a mode other than 0, so clearing is possible
// for any kind.
bool modeAllowed(int16_t kind) {
    switch (kind) {
        case item_kind::kKind3:
        case item_kind::kKind4:
        case item_kind::kPopupMenu:
        case item_kind::kPopupList:
        case item_kind::kKind10: return false;
        default: return true;
    }
}

bool assignMode(ItemList& items, PropertyRequest& request) {
    const std::optional<int32_t> mode = argumentConstant(*request.argument, kModeConstants);
    if (!mode) return false;
    // The kind decides both whether the mode is allowed and whether a number follows from it.
    const int16_t kind = items.itemKind();
    if (*mode != 0 && !modeAllowed(kind)) return false;
    items.setItemColumn(item_column::kMode, *mode);
    if (kind == item_kind::kButton1 || kind == item_kind::kButton2) {
        // The first kind of button starts at 200 and the second at 202. Mode 2 therefore gives 201
        // or 203, and mode 0 clears the number. Both columns are written together so that they do
        // not drift apart.
        const int32_t first = kFirstModeNumber + (kind == item_kind::kButton2 ? 2 : 0);
        items.setItemColumn(item_column::kModeNumber, *mode == 0 ? 0 : first + *mode - 1);
    }
    return answeredTrue(request);
}

constexpr ConstantRange kKindConstants{100, 129};

// Keeps an item on its side of kFirstBackground. In a window class a foreground item cannot become
// a background one or the reverse, and a background item cannot become a section. A report takes
// entry fields, pictures and all background kinds.
bool kindAllowed(ItemList& items, int16_t kind) {
    if (items.isReport())
        return kind == item_kind::kEntry || kind == item_kind::kPicture || kind >= item_kind::kFirstBackground;
    if (items.isBackgroundKind()) return kind >= item_kind::kFirstBackground && kind != item_kind::kSection;
    return kind < item_kind::kFirstBackground;
}

/// These kinds have neither mode nor number.
bool dropsMode(int16_t kind) {
    // kKind3 is not in this list although modeAllowed refuses it a mode: its number column still
    // matters to hasLockedFlag.
    return kind == item_kind::kKind4 || kind == item_kind::kPopupMenu || kind == item_kind::kPopupList ||
           kind == item_kind::kKind10;
}

bool assignKind(ItemList& items, PropertyRequest& request) {
    const std::optional<int32_t> value = argumentConstant(*request.argument, kKindConstants);
    // kindAllowed looks at the item's present kind, so it has to run before the new one is stored.
    if (!value || !kindAllowed(items, static_cast<int16_t>(*value))) return false;
    const auto kind = static_cast<int16_t>(*value);
    ItemDescriptor descriptor;
    items.describeItem(descriptor, false);
    descriptor.kind = kind;
    // The new kind is stored first; the columns that it has no use for are cleared afterwards.
    items.storeItemDescriptor(descriptor, true);
    if (dropsMode(kind)) {
        items.setItemColumn(item_column::kMode, 0);
        items.setItemColumn(item_column::kModeNumber, 0);
    }
    return answeredTrue(request);
}

/// A link names another item of the class by its identity, or none by 0.
bool assignLink(ItemList& items, PropertyRequest& request) {
    const std::optional<int32_t> identity = argumentInt(*request.argument);
    if (!identity) return false;
    // 0 takes the link away and needs no search.
    if (*identity != 0) {
        const int current = items.currentItem();
        const int32_t own = items.itemIdent();
        // The cheap tests come first: the item's own identity and numbers below the identity base
        // are refused without a search. The search works by selecting the item found, so it moves
        // the current item.
        const bool found =
            *identity != own && *identity >= ItemList::kIdentityBase && items.selectItemByIdent(*identity);
        // Goes back before the result is judged, so a refusal also leaves the right item current,
        // and the link below is written to it and not to its target.
        items.selectItem(current);
        if (!found) return false;
    }
    items.setItemColumn(item_column::kLink, *identity);
    return answeredTrue(request);
}

constexpr ConstantRange kTypeConstants{30, 49};

bool assignDataType(ItemList& items, PropertyRequest& request) {
    // Any plain number up to 32767 gets through here; the next line sorts out those that are not a
    // data type with a format.
    const std::optional<int32_t> type = argumentConstant(*request.argument, kTypeConstants, INT16_MAX);
    if (!type || formatKindOfType(static_cast<DataType>(*type)) == FormatKind::None) return false;
    items.setItemValue38(*type);
    return answeredTrue(request);
}

/// The data name is shown by its name and given as an item reference.
void readDataName(ItemList& items, Value& result) {
    // The reference is kept in the item's descriptor, not in a column.
    ItemDescriptor descriptor;
    items.describeItem(descriptor, false);
    result.setText(descriptor.dataName.isEmpty() ? std::string_view{}
                                                 : itemNames().getItemName(descriptor.dataName).view());
}

/// The item that an assigned data name designates: a reference as it stands, a text as the name of an item seen from
/// the item's class. An empty text or reference takes the data name away; nothing for a name that designates no item.
std::optional<ItemRef> designatedDataName(ItemList& items, const Value& argument) {
    // A held reference is returned unchecked, so an empty one is accepted and clears the data
    // name.
    if (const ItemRef* held = argument.heldItemReference()) return *held;
    // Starts out empty, which is also the answer to an empty text.
    ItemRef reference(items.getScope(), item_group::kNone, 0);
    if (argument.type() == DataType::Character) {
        CountedString scratch;
        const std::string_view name = argument.peekText(scratch);
        if (name.empty()) return reference;
        // Empty text has been handled, so a failure here means that the name leads to no item, and
        // the assignment is refused.
        if (reference.fromName(items.getScope(), name).code != ErrorCode::None) return std::nullopt;
    } else {
        reference = argument.toItemRef(items.getScope());
    }
    // After a conversion an empty reference means failure, unlike the empty values accepted above.
    if (reference.isEmpty()) return std::nullopt;
    return reference;
}

bool assignDataName(ItemList& items, PropertyRequest& request) {
    const std::optional<ItemRef> reference = designatedDataName(items, *request.argument);
    if (!reference) return false;
    ItemDescriptor descriptor;
    // Fetched whole and stored whole, so that only the data name changes.
    items.describeItem(descriptor, false);
    descriptor.dataName = *reference;
    items.storeItemDescriptor(descriptor, true);
    return answeredTrue(request);
}

/// A display format must suit the field's data type; an empty one takes the type's own.
bool formatSuits(DataType type, std::string_view format) {
    // Comes before the look at the type, so a format can be removed whatever type the field has.
    if (format.empty()) return true;
    if (format.size() > DisplayFormat::kMaxLength) return false;
    // The class that applies formats of this kind judges the text. Dates accept any text within
    // the length limit, and a type without a format kind accepts none.
    switch (formatKindOfType(type)) {
        case FormatKind::Number: return NumberFormat(format).isValid();
        case FormatKind::Boolean: return BooleanFormat(format).isValid();
        case FormatKind::Character: return TextFormat(format).isValid();
        case FormatKind::Date: return true;
        case FormatKind::None: break;
    }
    return false;
}

/// How an item stores a format or mask of its own text, which it then applies: "1" and the text. None stays empty.
std::string ownFormatText(std::string_view text) {
    constexpr char kFormatItself = '1';
    // The text ABC is stored as 1ABC. Empty text stays empty and does not become a lone 1, so it
    // still means that no format is set.
    return text.empty() ? std::string() : kFormatItself + std::string(text);
}

bool assignFormat(ItemList& items, PropertyRequest& request) {
    CountedString scratch;
    const std::string_view format = request.argument->peekText(scratch);
    // Checked against the data type the item has now, so the type has to be assigned before the
    // format. A later change of type does not check the format again.
    if (!formatSuits(static_cast<DataType>(items.getItemValue38()), format)) return false;
    items.setItemFormat(ownFormatText(format));
    return answeredTrue(request);
}

// One check for the whole program, null until setEntryMaskCheck supplies it. The reference lets
// that function write to the same variable that assignMask reads.
EntryMaskCheck& installedMaskCheck() {
    static EntryMaskCheck check = nullptr;
    return check;
}

/// An empty mask clears the field's; any other must pass the field layer's check.
bool assignMask(ItemList& items, PropertyRequest& request) {
    CountedString scratch;
    const std::string_view mask = request.argument->peekText(scratch);
    // Without an installed check a mask that is not empty is refused, since nothing could judge
    // it.
    if (!mask.empty() && (!installedMaskCheck() || !installedMaskCheck()(mask))) return false;
    items.setItemMask(ownFormatText(mask));
    return answeredTrue(request);
}

/// The data is replaced by the argument's bytes, under the parameter's kind.
bool assignBinaryData(ItemList& items, PropertyRequest& request) {
    const Value& argument = *request.argument;
    // No conversion is tried: text or numbers are refused.
    if (argument.type() != DataType::Binary) return false;
    // The present kind is handed back unchanged, so that only the bytes are replaced.
    items.setItemData(items.getItemData().kind, argument.bytes());
    return answeredTrue(request);
}

/// Foreground items of window classes have a number in their class.
bool isNumberedItem(ItemList& items) {
    // Decides whether 440 reads as a number or as 0, and whether it can be assigned.
    return !items.isReport() && items.isForegroundKind();
}

// Answers for the item and the property without an argument, so true does not promise that a
// particular value will be taken.
bool canAssign(ItemList& items, const FieldRow& r) {
    switch (r.source) {
        case Source::Fixed: return false;
        case Source::Name: return !items.isReport() && !items.isBackgroundKind();
        // Of the properties with rules of their own, only the item's number depends on the item
        // here.
        case Source::Rule: return static_cast<Rule>(r.where) != Rule::Number440 || isNumberedItem(items);
        default: return true;
    }
}

bool readRule(ItemList& items, Rule which, Value& result) {
    switch (which) {
        case Rule::Mode409:
        case Rule::Mode410: return readModePair(items, which, result);
        case Rule::Locked449:
            // False sends the request on to the common handling, as if the item did not have the
            // property.
            if (!hasLockedFlag(items)) return false;
            result.setBoolean(booleanState(items.getItemColumn(item_column::kNumber) == kLockedValue));
            return true;
        case Rule::Mode494:
            result.setConstantOrInt(kModeConstants, items.getItemColumn(item_column::kMode));
            return true;
        case Rule::Kind441: result.setConstantOrInt(kKindConstants, items.itemKind()); return true;
        case Rule::Link722: result.setInt(items.getItemColumn(item_column::kLink)); return true;
        case Rule::DataType726: result.setConstantOrInt(kTypeConstants, items.getItemValue38()); return true;
        case Rule::DataName443: readDataName(items, result); return true;
        case Rule::Format724: result.setText(items.getItemFormat(true).view()); return true;
        case Rule::Mask725: result.setText(items.getItemMask(true).view()); return true;
        case Rule::BinaryData445: result = Value::ofBinary(items.getItemData().bytes); return true;
        // The number is the item's place in the list, so it can change when items are moved; the
        // identity, property 25, is a separate value.
        case Rule::Number440: result.setInt(isNumberedItem(items) ? items.currentItem() : 0); return true;
        case Rule::Text444: result.setText(itemParameterText(items)); return true;
    }
    return false;
}

// Each rule checks its own argument. The row's limits are not used, as rows built by rule() have
// none.
bool assignRule(ItemList& items, Rule which, PropertyRequest& request) {
    switch (which) {
        case Rule::Mode409:
        case Rule::Mode410: return assignModePair(items, which, request);
        // The flag is checked first, so an item without it is not changed.
        case Rule::Locked449: return hasLockedFlag(items) && assignLocked(items, request);
        case Rule::Mode494: return assignMode(items, request);
        case Rule::Kind441: return assignKind(items, request);
        case Rule::Link722: return assignLink(items, request);
        case Rule::DataType726: return assignDataType(items, request);
        case Rule::DataName443: return assignDataName(items, request);
        case Rule::Format724: return assignFormat(items, request);
        case Rule::Mask725: return assignMask(items, request);
        case Rule::BinaryData445: return assignBinaryData(items, request);
        case Rule::Number440: {
            const std::optional<int32_t> number = argumentInt(*request.argument);
            // The order carries the meaning: a missing number or a failed move ends the chain
            // before the result is written.
            return number && moveItemToNumber(items, *number) && answeredTrue(request);
        }
        case Rule::Text444: {
            // Has to live until the text is stored, because the view may lie in it.
            CountedString scratch;
            setItemParameterText(items, request.argument->peekText(scratch));
            return answeredTrue(request);
        }
    }
    return false;
}

// --- the layout of grids ---

bool readGridValue(ItemList& items, const FieldRow& r, Value& result) {
    // The layout is decoded from the current item, and `where`, 0 to 2, picks the pattern or the
    // pane. A missing layout or value leaves the request to the common handling.
    const std::optional<GridLayout> layout = readGridLayout(items);
    if (!layout) return false;
    const std::optional<int32_t> value =
        r.source == Source::GridCode ? layout->pattern(r.where) : layout->paneSize(r.where);
    if (!value) return false;
    result.setInt(*value);
    return true;
}

/// A pattern is merged into its code; a pane's new size moves its boundary and whatever of the grid lies below it.
bool assignGridValue(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    // A working copy: changes reach the grid only through writeGridLayout below, so a refused
    // value leaves the stored layout alone.
    std::optional<GridLayout> layout = readGridLayout(items);
    const std::optional<int32_t> value = argumentInt(*request.argument);
    if (!layout || !value) return false;
    // setPaneSize is given a callback because a moved boundary takes items of the grid with it. It
    // supplies the place from which to move and the distance.
    const bool taken =
        r.source == Source::GridCode
            ? layout->setPattern(r.where, *value)
            : layout->setPaneSize(r.where, *value, [&](int32_t from, int32_t by) { moveGridItems(items, from, by); });
    if (!taken) return false;
    writeGridLayout(items, *layout);
    return answeredTrue(request);
}

// Picks the reader for the row's source. False means that this item has no value to give, and
// fieldDefinitionAttribute then asks the common handling.
bool read(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    switch (r.source) {
        case Source::Position: return readPosition(items, r, request);
        case Source::Colour: return readColour(items, r, request);
        case Source::OptionBit: request.result->setBoolean(booleanState(optionBit(items, r))); return true;
        case Source::Attribute:
            // Adds what assignAttribute took off: a stored 0 reads as 1 for 417, 465 and 469,
            // while 466 and 564 have no offset.
            request.result->setInt(static_cast<int32_t>(items.getStyleAttribute(r.where).payload()) + r.readOffset);
            return true;
        case Source::Split: {
            const AttrValue::TopAndLow parts = items.getStyleAttribute(kAttrSplit).splitTop4();
            request.result->setInt(
                static_cast<int32_t>(static_cast<Part>(r.where) == Part::Top ? parts.top : parts.low));
            return true;
        }
        case Source::Column: request.result->setInt(columnValue(items, static_cast<Column>(r.where))); return true;
        case Source::Name: readName(items, *request.result); return true;
        case Source::Fixed: return readFact(items, r, request);
        case Source::Number: request.result->setInt(items.getItemColumn(r.where)); return true;
        case Source::Constant: request.result->setConstantOrInt(rangeOf(r), items.getItemColumn(r.where)); return true;
        case Source::Style: request.result->setConstantOrInt(rangeOf(r), styleValue(items, r)); return true;
        case Source::Rule: return readRule(items, static_cast<Rule>(r.where), *request.result);
        case Source::GridCode:
        case Source::GridPane: return readGridValue(items, r, *request.result);
    }
    return false;
}

bool assign(ItemList& items, const FieldRow& r, PropertyRequest& request) {
    // The one test for a missing argument; the helpers below dereference it without looking.
    if (!request.argument) return false;
    switch (r.source) {
        case Source::Position: return assignPosition(items, r, request);
        case Source::Colour: return assignColour(items, r, request);
        case Source::OptionBit: return assignOptionBit(items, r, request);
        case Source::Attribute: return assignAttribute(items, r, request);
        case Source::Split: return assignSplit(items, r, request);
        case Source::Column: return assignColumn(items, r, request);
        case Source::Name: return assignName(items, request);
        case Source::Fixed: return false;
        case Source::Number: return assignNumberColumn(items, r, request);
        case Source::Constant: return assignConstantColumn(items, r, request);
        case Source::Style: return assignStyle(items, r, request);
        case Source::Rule: return assignRule(items, static_cast<Rule>(r.where), request);
        case Source::GridCode:
        case Source::GridPane: return assignGridValue(items, r, request);
    }
    return false;
}

}  // namespace

// Replaces the check set before. Passing null means that only empty masks are accepted from then
// on.
void setEntryMaskCheck(EntryMaskCheck check) {
    installedMaskCheck() = check;
}

// `slot` is written only on success, so a caller's value survives a refusal.
bool colourNumberToSlot(ItemList& items, int32_t number, int32_t& slot) {
    constexpr int32_t kFirstRefused = 273, kFirstConstant = 2000, kLastConstant = 2016;
    // Cuts out the gap between the ordinary numbers, which end at 272, and the constants, which
    // start at 2000.
    if (number >= kFirstRefused && number < kFirstConstant) return false;
    if (number >= kFirstConstant && number <= kLastConstant) {
        // The slot of a colour constant depends on the library's colour map, so without a library
        // there is no answer.
        Library* library = items.library();
        if (!library) return false;
        int mapped = 0;
        if (!colourAttributeToSlot(*library, number, mapped)) return false;
        slot = mapped;
        return true;
    }
    // Number 1 is slot 0, and 272 is slot 271.
    slot = number - 1;
    return true;
}

// Needs a current item; with none the request goes straight to the common handling. Requests to
// read or to ask about assigning must bring a result to write to, while an assignment may come
// without one.
bool fieldDefinitionAttribute(ItemList& items, PropertyRequest& request) {
    const FieldRow* r = findRow(request.property);
    if (!r || items.currentItem() == 0 || !hasProperty(items, *r)) return commonRequests().handleCommonRequest(request);
    switch (request.access) {
        case PropertyRequest::Access::Read:
            // The common handling gets its turn whenever the helper gives false, so a helper must
            // not report success without having answered.
            return read(items, *r, request) || commonRequests().handleCommonRequest(request);
        case PropertyRequest::Access::Assign:
            return assign(items, *r, request) || commonRequests().handleCommonRequest(request);
        case PropertyRequest::Access::CanAssign:
            // Kept apart from assign, so the two have to be changed together when a property
            // becomes read-only.
            request.result->setBoolean(booleanState(canAssign(items, *r)));
            return true;
        default: break;
    }
    // Lengths of report items are numbers with decimals; anything else the common handling describes.
    if (request.asksForType() && r->source == Source::Position && items.isReport() && r->property != kReportColumn)
        return answerNumberType(request, kLengthDecimals);
    return commonRequests().handleCommonRequest(request);
}

// The order of steps keeps the identity unique: copy, delete the old item, then give its identity
// to the copy. Links that name the item by identity therefore stay valid.
bool replaceItemByCopy(ItemList& items, ItemList& source, const ItemScope* sourceScope) {
    // Both are noted first, because the copying below changes the current item.
    const int32_t replaced = items.itemIdent();
    const int32_t container = items.itemOrder();
    // Both lists need a current item: one to be replaced and one to be copied.
    if (replaced == 0 || source.currentItem() == 0) return false;
    if (items.copyItemFrom(source, false, false, sourceScope, true) != ItemList::Error::None) {
        // The copying may have moved the selection, so the caller's item is selected again; it has
        // not been changed.
        items.selectItemByIdent(replaced);
        return false;
    }
    // After a successful copy the new item is the current one. Its own identity is needed to find
    // it again once the old item is gone.
    const int32_t copy = items.itemIdent();
    // Deleted before the copy takes over the identity, as two items with the same one could not be
    // told apart by selectItemByIdent.
    if (items.selectItemByIdent(replaced)) items.deleteItem();
    items.selectItemByIdent(copy);
    items.setItemIdent(replaced);
    // Puts the copy into the container of the item it replaces, whatever container it had in the
    // source.
    items.setItemOrder(container);
    return true;
}

}  // namespace pardo
