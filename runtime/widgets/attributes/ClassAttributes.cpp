/*
 * Answers requests for the properties of a whole class by looking the property number up in
 * kClassRows, whose row says where the value is kept and at which place in it.
 * classDefinitionAttribute finds the row, and readClass or assignClass then switches on the row's
 * source. The class's values stay in the ItemList; nothing is cached here. Values that share a
 * record or a column are assigned by fetching the whole, changing one part and writing it back, so
 * that the neighbours survive. A refused argument gives false before anything is stored, and the
 * request then passes to the common handling.
 */
#include "runtime/widgets/attributes/ClassAttributes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/widgets/attributes/AttributeValues.h"
#include "runtime/widgets/attributes/Measurement.h"

namespace pardo {

namespace {

// A new source needs a case in both readClass and assignClass, and it decides how the row's
// `where` is understood.
enum class ClassSource : uint8_t {
    Bound,      ///< top, left, height or width
    StyleByte,  ///< the style number in the low byte of the style word, as a constant
    StyleBit,   ///< a bit of the style word
    Setting,    ///< one of the six yes/no settings
    Colour,     ///< the first or the second class colour
    Pattern,
    Flag17,
    Title,
    OptionBit,  ///< a bit of the option column 19
    Level,      ///< bits 3 to 5 of the option column 19
    Number,     ///< an integer column of the properties row
    GridFlag,   ///< one of the three yes/no settings of the design grid
    GridStep,   ///< one of the two lengths of the design grid
    Record,     ///< a value of a report's settings record
    FileClass,  ///< the file class of a report's settings record, by its name
    Reference,  ///< the item reference of a report's settings record, by its name
};

/// The values of a report's settings record that properties address.
enum class Record : uint8_t {
    // The first five values double as indexes into ReportSettings::lengths, so they must stay
    // first and in this order; Number5 is element 4 there.
    Length1,
    Length2,
    Length3,
    Length4,
    Number5,
    Flag6,
    Number7,
    Length8,
    Flag9,
    Constant10,
    Flag11,
    LastFlag,
};

/// How a value of the settings record is given and taken.
enum class RecordForm : uint8_t { Length, Number, Flag, Constant };

// How one value of the record is converted and checked. The limits count for the forms Number and
// Constant; a length is checked against kLongestLength instead, and a flag has no limits.
struct RecordRow {
    Record field;
    RecordForm form;
    int32_t low = 0;
    int32_t high = 0;
};

// Top and Left are edges of the stored rectangle. Height and Width are not stored but worked out
// from two edges, in boundOf and storeBound.
enum class Bound : uint8_t { Top, Left, Height, Width };

/// One property: its source, where in it (bound, bit, setting or colour), and whether it reads inverted.
struct ClassRow {
    int32_t property;
    ClassSource source;
    // An index, a bit number or a column number, depending on the source. Sources with a single
    // value, such as Title and Pattern, ignore it.
    int16_t where = 0;
    // Respected by Setting and Flag17; the bit sources do not look at it.
    bool inverted = false;
};

constexpr int16_t kFirstColour = 0, kSecondColour = 1;

// The lookup takes the first row with a matching number, so a second row for the same property
// would have no effect. For a Record row `where` is an index into kRecordRows, which means that
// inserting a row there shifts the ones after it. Property order and storage order differ: 520 has
// index 0, which is Length2, and 521 has index 1, which is Length1.
constexpr ClassRow kClassRows[] = {
    {400, ClassSource::Title},
    {401, ClassSource::Bound, static_cast<int16_t>(Bound::Top)},
    {402, ClassSource::Bound, static_cast<int16_t>(Bound::Left)},
    {403, ClassSource::Bound, static_cast<int16_t>(Bound::Height)},
    {404, ClassSource::Bound, static_cast<int16_t>(Bound::Width)},
    {405, ClassSource::StyleByte},
    {406, ClassSource::StyleBit, 8},
    {407, ClassSource::StyleBit, 9},
    {408, ClassSource::StyleBit, 10},
    {415, ClassSource::StyleBit, 12},
    {424, ClassSource::StyleBit, 11},
    {425, ClassSource::StyleBit, 13},
    {426, ClassSource::StyleBit, 14},
    {409, ClassSource::Setting, 0},
    {410, ClassSource::Setting, 1},
    {411, ClassSource::Setting, 2},
    {412, ClassSource::Setting, 3},
    {413, ClassSource::Setting, 4},
    {414, ClassSource::Setting, 5, true},
    {416, ClassSource::Colour, kFirstColour},
    {464, ClassSource::Colour, kSecondColour},
    {417, ClassSource::Pattern},
    {423, ClassSource::Flag17, 0, true},
    {212, ClassSource::OptionBit, 6},
    {811, ClassSource::OptionBit, 1},
    {653, ClassSource::Level},
    {430, ClassSource::Number, 20},
    {533, ClassSource::Number, 21},
    {418, ClassSource::GridFlag, 0},
    {419, ClassSource::GridFlag, 1},
    {420, ClassSource::GridFlag, 2},
    {421, ClassSource::GridStep, 0},
    {422, ClassSource::GridStep, 1},
    {520, ClassSource::Record, 0},
    {521, ClassSource::Record, 1},
    {522, ClassSource::Record, 2},
    {523, ClassSource::Record, 3},
    {524, ClassSource::Record, 4},
    {525, ClassSource::Record, 5},
    {526, ClassSource::Record, 6},
    {527, ClassSource::Record, 7},
    {528, ClassSource::Record, 8},
    {529, ClassSource::Record, 9},
    {530, ClassSource::Record, 10},
    {534, ClassSource::Record, 11},
    {664, ClassSource::FileClass},
    {531, ClassSource::Reference},
};

/// The rows of the settings record, in the order of 520 to 530 and 534 above.
constexpr RecordRow kRecordRows[] = {
    {Record::Length2, RecordForm::Length},
    {Record::Length1, RecordForm::Length},
    {Record::Length3, RecordForm::Length},
    {Record::Length4, RecordForm::Length},
    {Record::Number5, RecordForm::Number, 0, 999},
    {Record::Flag6, RecordForm::Flag},
    {Record::Number7, RecordForm::Number, 0, 99},
    {Record::Length8, RecordForm::Length},
    {Record::Flag9, RecordForm::Flag},
    {Record::Constant10, RecordForm::Constant, 270, 289},
    {Record::Flag11, RecordForm::Flag},
    {Record::LastFlag, RecordForm::Flag},
};

// Two such values add up to 32000, which still fits the 16-bit edge that storeBound computes from
// a top and a height.
constexpr int32_t kLargestBound = 16000;
constexpr ConstantRange kStyleConstants{130, 139};
constexpr int32_t kPatterns = 16;
// The rest of the style word, from bit 8 on, holds the StyleBit properties and has to survive a
// change of the style number.
constexpr uint16_t kStyleNumberMask = 0xFF;

/// Column 19 keeps a level in bits 3 to 5; levels 0 to 4 are named by constants 449 to 453.
constexpr int kLevelShift = 3;
// Three bits in place, 56 or 0x38. The OptionBit rows use bits 1 and 6 of the same column, which
// lie outside this mask.
constexpr int32_t kLevelMask = 7 << kLevelShift;
// Three bits could hold up to 7, so assignLevel needs this limit of its own.
constexpr int32_t kHighestLevel = 4;
// The range ends one past the constant of the highest level: 454 counts as level 5, which
// assignLevel then refuses.
constexpr ConstantRange kLevelConstants{449, 454};
/// The design grid's steps: window classes take plain numbers, report classes lengths of 0.02 to 4 inches.
constexpr int32_t kFewestGridPixels = 2, kMostGridPixels = 200;
// In thousandths of an inch, the unit that lengthArgument compares in after its conversion.
constexpr int32_t kShortestGridStep = 20, kLongestGridStep = 4000;

// Brings every kind of value in the record to one integer, so that readRecord can format it by the
// row's form alone. Flags arrive as 0 or 1, and for Flag11 any byte other than zero counts as 1.
int32_t recordValue(const ReportSettings& s, Record field) {
    switch (field) {
        case Record::Length1:
        case Record::Length2:
        case Record::Length3:
        case Record::Length4:
        case Record::Number5: return s.lengths[static_cast<size_t>(field)];
        case Record::Flag6: return s.flag6;
        case Record::Number7: return s.number7;
        case Record::Length8: return s.length8;
        case Record::Flag9: return s.flag9;
        case Record::Constant10: return s.constant10;
        case Record::Flag11: return s.byte11 != 0;
        case Record::LastFlag: return s.flag16;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// The counterpart of recordValue. The value is cut to 16 bits without a check, so it must have
// passed recordArgument first. Assigning Flag11 writes exactly 1 or 0, whatever other value the
// byte held before.
void setRecordValue(ReportSettings& s, Record field, int32_t value) {
    const auto word = static_cast<int16_t>(value);
    switch (field) {
        case Record::Length1:
        case Record::Length2:
        case Record::Length3:
        case Record::Length4:
        case Record::Number5: s.lengths[static_cast<size_t>(field)] = word; break;
        case Record::Flag6: s.flag6 = value != 0; break;
        case Record::Number7: s.number7 = word; break;
        case Record::Length8: s.length8 = word; break;
        case Record::Flag9: s.flag9 = value != 0; break;
        case Record::Constant10: s.constant10 = word; break;
        case Record::Flag11: s.byte11 = value != 0 ? 1 : 0; break;
        case Record::LastFlag: s.flag16 = value != 0; break;
    }
}

/// A length read in the user's units.
void setLength(Value& result, int32_t internal) {
    // The number of decimals here is the one that classDefinitionAttribute reports when the type
    // of a length is asked for.
    result.setNumber(internalToUserUnits(internal), kLengthDecimals);
}

/// A length in the user's units as thousandths of an inch, within `low` to `high`.
std::optional<int32_t> lengthArgument(const Value& argument, int32_t low, int32_t high) {
    const std::optional<double> length = argumentNumber(argument);
    int32_t internal = 0;
    // The limits are tested after the conversion, so they mean the same whatever unit the user
    // works in. `internal` counts only once the conversion has succeeded, hence the order of the
    // tests.
    if (!length || !userUnitsToInternal(*length, internal) || internal < low || internal > high) return std::nullopt;
    return internal;
}

// The row gives both the field to fetch and the form in which it is shown; the low and high of a
// Constant row serve as its range of constants.
bool readRecord(ItemList& items, const RecordRow& r, Value& result) {
    const int32_t value = recordValue(items.readClassSettings(), r.field);
    switch (r.form) {
        case RecordForm::Length: setLength(result, value); break;
        case RecordForm::Number: result.setInt(value); break;
        case RecordForm::Flag: result.setBoolean(booleanState(value != 0)); break;
        case RecordForm::Constant: result.setConstantOrInt({r.low, r.high}, value); break;
    }
    return true;
}

// Checks and converts the argument without touching the class, so that assignRecord can refuse
// before it has read or written anything.
std::optional<int32_t> recordArgument(const RecordRow& r, const Value& argument) {
    switch (r.form) {
        // Zero is a valid length, a negative one is not.
        case RecordForm::Length: return lengthArgument(argument, 0, kLongestLength);
        case RecordForm::Number: {
            const std::optional<int32_t> value = argumentInt(argument);
            if (!value || *value < r.low || *value > r.high) return std::nullopt;
            return value;
        }
        case RecordForm::Flag: {
            const std::optional<bool> on = argumentBoolean(argument);
            // The truth value becomes 1 or 0, which setRecordValue turns back into a flag.
            return on ? std::optional<int32_t>(*on) : std::nullopt;
        }
        // No `most` is passed, so a plain number that constantValue does not take is accepted only
        // while the range has no named constants, and then from 0 to 19 for 270 to 289.
        case RecordForm::Constant: return argumentConstant(argument, {r.low, r.high});
    }
    return std::nullopt;
}

bool assignRecord(ItemList& items, const RecordRow& r, const Value& argument) {
    const std::optional<int32_t> value = recordArgument(r, argument);
    if (!value) return false;
    // The record is read and written as a whole. Starting from an empty one would wipe the other
    // fields.
    ReportSettings settings = items.readClassSettings();
    setRecordValue(settings, r.field, *value);
    items.writeClassSettings(settings);
    return true;
}

// Serves two properties from one record: the file class comes from mainFile and is shown by its
// class name, the reference comes from secondFile and is shown by its item name.
void readRecordItem(ItemList& items, const ClassRow& r, Value& result) {
    const ReportSettings settings = items.readClassSettings();
    const ItemRef& item = r.source == ClassSource::FileClass ? settings.mainFile : settings.secondFile;
    // An unset item reads as empty text, and neither name lookup is asked about it.
    if (item.isEmpty())
        result.setText({});
    else if (r.source == ClassSource::FileClass)
        result.setText(getFileClassName(item).view());
    else
        result.setText(itemNames().getItemName(item).view());
}

/// A file class is named; the reference is an item reference.
bool assignRecordItem(ItemList& items, const ClassRow& r, const Value& argument) {
    ItemRef item;
    if (r.source == ClassSource::FileClass) {
        CountedString scratch;
        const int32_t group = findFileClassByName(items.getScope(), argument.peekText(scratch));
        // Group 0 is the answer for a name that no file class in the scope has.
        if (group == 0) return false;
        item = ItemRef(items.getScope(), group, 0);
    } else if (const ItemRef* held = argument.heldItemReference()) {
        // A reference that the argument already holds is taken as it stands, even an empty one,
        // which clears the setting. Only values that need converting must lead to an item.
        item = *held;
    } else {
        // Anything else is resolved in the scope of the class; a result that names no item is
        // refused.
        item = argument.toItemRef(items.getScope());
        if (item.isEmpty()) return false;
    }
    // The record is fetched only now, after the refusals, and stored whole with one of its two
    // items replaced.
    ReportSettings settings = items.readClassSettings();
    (r.source == ClassSource::FileClass ? settings.mainFile : settings.secondFile) = item;
    items.writeClassSettings(settings);
    return true;
}

// This column is shared by the level and the OptionBit properties, so whoever writes it has to
// start from the present value and change only their own bits.
int32_t optionColumn(ItemList& items) {
    return items.getClassColumn(property_column::kColourFlags);
}

// With 82 (0x52) in the column, the mask leaves 16 and the shift gives level 2, which is named by
// constant 451.
void readLevel(ItemList& items, Value& result) {
    const int32_t level = (optionColumn(items) & kLevelMask) >> kLevelShift;
    const int constant = kLevelConstants.first + level;
    // Levels 6 and 7 would lead past the range, to 455 and 456, so they skip the lookup. They are
    // shown as digits, as is a level whose constant has no name.
    const std::string_view name = constant <= kLevelConstants.last ? constantNameOf(constant) : std::string_view{};
    result.setText(name.empty() ? std::to_string(level) : std::string(name));
}

// Text is accepted only when it leads to a constant of the range; digits given as text are not
// read as a level. Other types may give the number itself.
bool assignLevel(ItemList& items, const Value& argument) {
    std::optional<int32_t> level;
    if (const std::optional<int> constant = argument.constantNumberInRange(kLevelConstants))
        level = *constant - kLevelConstants.first;
    else if (argument.type() != DataType::Character)
        level = argumentInt(argument);
    // One test covers a failed conversion and both routes to a number, including constant 454 with
    // its level 5.
    if (!level || *level < 0 || *level > kHighestLevel) return false;
    // The shift binds tighter than the bitwise or. Level 3 put into a column of 82 gives 66 after
    // clearing, then 66 | 24 = 90, with bits 1 and 6 unchanged.
    items.setClassColumn(property_column::kColourFlags, (optionColumn(items) & ~kLevelMask) | *level << kLevelShift);
    return true;
}

// The same stored word means a length in a report class and a plain number in a window class, so
// the class decides how it is shown.
void readGridStep(ItemList& items, int which, Value& result) {
    const GridSettings grid = items.getGridSettings();
    const int16_t step = which == 0 ? grid.horizontal : grid.vertical;
    if (items.isReport())
        setLength(result, step);
    else
        result.setInt(step);
}

// Flags and steps sit in one grid record. It is fetched first, one part is changed, and it is
// stored at the end, which a refused argument does not reach.
bool assignGrid(ItemList& items, const ClassRow& r, const Value& argument) {
    GridSettings grid = items.getGridSettings();
    if (r.source == ClassSource::GridFlag) {
        const std::optional<bool> on = argumentBoolean(argument);
        if (!on) return false;
        grid.flags[static_cast<size_t>(r.where)] = *on;
    } else {
        std::optional<int32_t> step;
        if (items.isReport()) {
            step = lengthArgument(argument, kShortestGridStep, kLongestGridStep);
        } else {
            step = argumentInt(argument);
            // An out-of-range number is emptied here, so that the test below handles it together
            // with a failed conversion.
            if (step && (*step < kFewestGridPixels || *step > kMostGridPixels)) step.reset();
        }
        if (!step) return false;
        (r.where == 0 ? grid.horizontal : grid.vertical) = static_cast<int16_t>(*step);
    }
    items.setGridSettings(grid);
    return true;
}

// The result points into the constant table and stays valid; null means that the property is not
// one of this table.
const ClassRow* findClassRow(int32_t property) {
    const auto found = std::find_if(std::begin(kClassRows), std::end(kClassRows),
                                    [&](const ClassRow& r) { return r.property == property; });
    return found == std::end(kClassRows) ? nullptr : found;
}

// Height and width are differences of edges: a top of 40 and a bottom of 240 give a height of 200.
int32_t boundOf(const ItemList::Bounds& bounds, Bound which) {
    switch (which) {
        case Bound::Top: return bounds.top;
        case Bound::Left: return bounds.left;
        case Bound::Height: return bounds.bottom - bounds.top;
        case Bound::Width: return bounds.right - bounds.left;
    }
    return 0;
}

// Each half passes through an unsigned 16-bit type, because a negative low word would otherwise
// spread its sign over the high half. packed(-1, 2) is 0x0002FFFF.
uint32_t packed(int16_t low, int16_t high) {
    return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}

// The opposite edge stays put when the top or left changes, so the height or width changes with
// it: with a top of 40 and a bottom of 240, a new top of 60 leaves a height of 180. Setting the
// height or width moves the bottom or right edge instead.
void storeBound(ItemList& items, Bound which, int16_t value) {
    ItemList::Bounds bounds = items.getClassBounds();
    switch (which) {
        case Bound::Top: bounds.top = value; break;
        case Bound::Left: bounds.left = value; break;
        case Bound::Height: bounds.bottom = static_cast<int16_t>(bounds.top + value); break;
        case Bound::Width: bounds.right = static_cast<int16_t>(bounds.left + value); break;
    }
    // The order of the halves matters: top and bottom go in the low words, left and right in the
    // high words.
    items.setClassBounds(packed(bounds.top, bounds.left), packed(bounds.bottom, bounds.right));
}

// Writes the property's value to the result in the form its source calls for. The flags are
// fetched once in front because three of the cases use them.
bool readClass(ItemList& items, const ClassRow& r, Value& result) {
    const ClassFlags flags = items.getClassFlags();
    switch (r.source) {
        case ClassSource::Title: result.setText(items.getClassTitle().view()); break;
        case ClassSource::Bound: result.setInt(boundOf(items.getClassBounds(), static_cast<Bound>(r.where))); break;
        case ClassSource::StyleByte: result.setConstantOrInt(kStyleConstants, flags.style & kStyleNumberMask); break;
        case ClassSource::StyleBit: result.setBoolean(booleanState((flags.style >> r.where & 1U) != 0)); break;
        // The comparison with `inverted` flips the value for 414 and leaves it alone for the other
        // settings.
        case ClassSource::Setting: result.setBoolean(booleanState(flags.values[r.where] != r.inverted)); break;
        // Colours count from 1 for the user and from 0 in the class.
        case ClassSource::Colour: result.setInt(items.getClassColourNumber(r.where == kSecondColour) + 1); break;
        // Stored from 0 and shown from 1, as assignClass expects when it takes 1 off again.
        case ClassSource::Pattern: result.setInt(items.getClassWord13() + 1); break;
        case ClassSource::Flag17: result.setBoolean(booleanState(items.getClassFlag17() != r.inverted)); break;
        case ClassSource::OptionBit: result.setBoolean(booleanState((optionColumn(items) >> r.where & 1) != 0)); break;
        case ClassSource::Level: readLevel(items, result); break;
        // Here `where` is itself the column number, 20 or 21.
        case ClassSource::Number: result.setInt(items.getClassColumn(r.where)); break;
        case ClassSource::GridFlag:
            result.setBoolean(booleanState(items.getGridSettings().flags[static_cast<size_t>(r.where)]));
            break;
        case ClassSource::GridStep: readGridStep(items, r.where, result); break;
        case ClassSource::Record: return readRecord(items, kRecordRows[r.where], result);
        case ClassSource::FileClass:
        case ClassSource::Reference: readRecordItem(items, r, result); break;
    }
    return true;
}

// The style number, the style bits and the settings share one ClassFlags, which is stored once at
// the end.
bool assignFlags(ItemList& items, const ClassRow& r, const Value& argument) {
    ClassFlags flags = items.getClassFlags();
    if (r.source == ClassSource::StyleByte) {
        // Uses constantValue directly, so the fallback of argumentConstant to plain numbers does
        // not apply here.
        const std::optional<int32_t> style = argument.constantValue(kStyleConstants);
        // A value above 255 would run over into the style bits.
        if (!style || *style < 0 || *style > kStyleNumberMask) return false;
        // With a style word of 0x0305, style 4 gives 0x0304: the high byte stays.
        flags.style = static_cast<uint16_t>((flags.style & ~kStyleNumberMask) | *style);
    } else {
        const std::optional<bool> on = argumentBoolean(argument);
        if (!on) return false;
        if (r.source == ClassSource::StyleBit)
            flags.style = static_cast<uint16_t>(*on ? flags.style | 1U << r.where : flags.style & ~(1U << r.where));
        else
            flags.values[r.where] = *on != r.inverted;
    }
    items.setClassFlags(flags);
    return true;
}

// Every false in this function or its helpers comes before a store, so a refused assignment leaves
// the class as it was.
bool assignClass(ItemList& items, const ClassRow& r, const Value& argument) {
    switch (r.source) {
        case ClassSource::Title: {
            // The text view may lie in `scratch`, which therefore has to live until the title has
            // been stored.
            CountedString scratch;
            items.setClassTitle(argument.peekText(scratch));
            return true;
        }
        case ClassSource::Bound: {
            const std::optional<int32_t> value = argumentInt(argument);
            // The limits also make the narrowing to 16 bits below lossless.
            if (!value || *value < 0 || *value > kLargestBound) return false;
            storeBound(items, static_cast<Bound>(r.where), static_cast<int16_t>(*value));
            return true;
        }
        case ClassSource::StyleByte:
        case ClassSource::StyleBit:
        case ClassSource::Setting: return assignFlags(items, r, argument);
        case ClassSource::Colour: {
            const std::optional<int32_t> number = argumentInt(argument);
            int slot = 0;
            // Turning a colour number into a slot needs the library's colour map, so a list
            // without a library refuses the assignment.
            if (!number || !items.library() || !colourAttributeToSlot(*items.library(), *number, slot)) return false;
            items.setClassColour(slot, false, r.where == kSecondColour);
            return true;
        }
        case ClassSource::Pattern: {
            const std::optional<int32_t> value = argumentInt(argument);
            // 1 to 16 are accepted and stored as 0 to 15.
            if (!value || *value < 1 || *value > kPatterns) return false;
            items.setClassWord13(static_cast<int16_t>(*value - 1));
            return true;
        }
        case ClassSource::Flag17: {
            const std::optional<bool> on = argumentBoolean(argument);
            if (!on) return false;
            // Undoes what the read does: assigning true to 423, which is inverted, stores false.
            items.setClassFlag17(*on != r.inverted);
            return true;
        }
        case ClassSource::OptionBit: {
            const std::optional<bool> on = argumentBoolean(argument);
            if (!on) return false;
            const int32_t mask = 1 << r.where;
            items.setClassColumn(property_column::kColourFlags,
                                 *on ? optionColumn(items) | mask : optionColumn(items) & ~mask);
            return true;
        }
        case ClassSource::Level: return assignLevel(items, argument);
        case ClassSource::Number: {
            const std::optional<int32_t> value = argumentInt(argument);
            if (!value) return false;
            // Any integer is stored; these two columns have no limits here.
            items.setClassColumn(r.where, *value);
            return true;
        }
        case ClassSource::GridFlag:
        case ClassSource::GridStep: return assignGrid(items, r, argument);
        case ClassSource::Record: return assignRecord(items, kRecordRows[r.where], argument);
        case ClassSource::FileClass:
        case ClassSource::Reference: return assignRecordItem(items, r, argument);
    }
    return false;
}

/// The settings record belongs to report classes.
bool hasProperty(ItemList& items, const ClassRow& r) {
    const bool inRecord =
        r.source == ClassSource::Record || r.source == ClassSource::FileClass || r.source == ClassSource::Reference;
    // For a window class 520 to 531, 534 and 664 count as unknown, so such a request goes to the
    // common handling.
    return !inRecord || items.isReport();
}

/// Lengths of report classes are numbers with decimals.
bool isLength(ItemList& items, const ClassRow& r) {
    if (!items.isReport()) return false;
    // The source is tested before kRecordRows is indexed, because `where` means something else in
    // other rows. For 430 it is 20, far beyond the twelve rows there.
    return r.source == ClassSource::GridStep ||
           (r.source == ClassSource::Record && kRecordRows[r.where].form == RecordForm::Length);
}

}  // namespace

// Read and CanAssign write through request.result without a test, so the caller must supply one.
// An assignment may leave it null, because answeredTrue checks.
bool classDefinitionAttribute(ItemList& items, PropertyRequest& request) {
    const ClassRow* r = findClassRow(request.property);
    if (!r || !hasProperty(items, *r)) return commonRequests().handleCommonRequest(request);
    switch (request.access) {
        case PropertyRequest::Access::Read: return readClass(items, *r, *request.result);
        case PropertyRequest::Access::Assign:
            if (request.argument && assignClass(items, *r, *request.argument)) return answeredTrue(request);
            return commonRequests().handleCommonRequest(request);
        // Answered from the table alone: a property that can be read can be assigned too, though a
        // particular argument may still be refused.
        case PropertyRequest::Access::CanAssign: request.result->setBoolean(BooleanState::True); return true;
        default: break;
    }
    // Only lengths need an answer of their own; the type of any other property is described by the
    // common handling.
    if (request.asksForType() && isLength(items, *r)) return answerNumberType(request, kLengthDecimals);
    return commonRequests().handleCommonRequest(request);
}

}  // namespace pardo
