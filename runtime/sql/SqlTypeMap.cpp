/*
 * Holds the form in which values of each runtime type go to a module, and writes values as quoted
 * literals. The constructor fills the map from a default table, and the keyed getters and setters
 * then share one linear search. A key that the map lacks reads as a quoted text literal with
 * limits of 0, and writes to it are ignored. The search compares key subtypes exactly, so a
 * value's own subtype has to pass through keySubtypeOf first. setLargeValueLimits rewrites the
 * limits of the whole map and so overrides limits set singly before it.
 */
#include "runtime/sql/SqlTypeMap.h"

#include "runtime/sql/SqlText.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace pardo::sql {
namespace {

constexpr char kDefaultQuote[] = "'";
constexpr int32_t kCharacterLimit = 32767;
// Marks a limit that is not a size; the default rows for pictures, binaries and lists carry it.
constexpr int32_t kPiecewise = -1;

namespace key_subtype {
constexpr uint16_t kDate = 1;
constexpr uint16_t kDateTime = 4;
constexpr uint16_t kTime = 6;
constexpr uint16_t kScaled = 32;
/// Date subtypes up to this one show a date alone.
constexpr uint8_t kLastDateOnlyFormat = 2;
}  // namespace key_subtype

struct DefaultEntry {
    DataType type;
    uint16_t keySubtype;
    uint8_t damType;
    int32_t limit;
};

// A type may have several rows, told apart by key subtype: Date has 1, 4 and 6, while Number and
// Integer have 0 and 32. Each pair must stay unique, because the search stops at the first match.
// The one limit of a row goes into both limits of its entry.
constexpr DefaultEntry kDefaults[SqlTypeMap::kEntries] = {
    {DataType::Character, 0, DAM_TYPE_TEXT, kCharacterLimit},
    {DataType::Boolean, 0, DAM_TYPE_UBYTE, 0},
    {DataType::Date, key_subtype::kDateTime, DAM_TYPE_DATE_TIME, 0},
    {DataType::Sequence, 0, DAM_TYPE_INT32, 0},
    {DataType::Number, 0, DAM_TYPE_NUMBER, 0},
    {DataType::Number, key_subtype::kScaled, DAM_TYPE_DOUBLE, 0},
    {DataType::Integer, 0, DAM_TYPE_INT32, 0},
    {DataType::Integer, key_subtype::kScaled, DAM_TYPE_SBYTE, 0},
    {DataType::Picture, 0, DAM_TYPE_BINARY, kPiecewise},
    {DataType::Binary, 0, DAM_TYPE_BINARY, kPiecewise},
    {DataType::List, 0, DAM_TYPE_BINARY, kPiecewise},
    {DataType::Date, key_subtype::kTime, DAM_TYPE_TIME, 0},
    {DataType::Date, key_subtype::kDate, DAM_TYPE_DATE, 0},
};

// Longer text is cut to leave room for the NUL. The size must be at least 1, since size - 1 would
// otherwise wrap round.
void copyText(char* field, size_t size, std::string_view text) {
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace

SqlTypeMap::SqlTypeMap() {
    for (size_t index = 0; index < kEntries; ++index) {
        const DefaultEntry& source = kDefaults[index];
        DamTypeMapEntry& entry = m_entries[index];
        // Members not set in this loop keep the zeros of m_entries. The literal flag is therefore
        // off and the format empty, so default entries travel as parameters.
        entry.runtimeType = static_cast<uint8_t>(source.type);
        entry.keySubtype = source.keySubtype;
        entry.damType = source.damType;
        copyText(entry.prefix, sizeof entry.prefix, kDefaultQuote);
        copyText(entry.suffix, sizeof entry.suffix, kDefaultQuote);
        entry.firstLimit = source.limit;
        entry.secondLimit = source.limit;
    }
}

uint16_t SqlTypeMap::keySubtypeOf(DataType type, uint8_t subtype) {
    if (type == DataType::Date) {
        // Subtypes 0 to 2 give 1, and 6 gives 6; other date subtypes, such as 3 or 5, give 4.
        if (subtype <= key_subtype::kLastDateOnlyFormat) return key_subtype::kDate;
        if (subtype == key_subtype::kTime) return key_subtype::kTime;
        return key_subtype::kDateTime;
    }
    // Only the bit of value 32 counts here: 33 gives 32, and 5 gives 0. The value that means no
    // subtype is ruled out first, so that its bits are not taken for that flag.
    if (type == DataType::Number || type == DataType::Integer)
        if (subtype != kNoSubtype && (subtype & key_subtype::kScaled) != 0) return key_subtype::kScaled;
    return 0;
}

// There is no fallback to a plain row of the type: in the default map, Date with key subtype 0
// finds nothing.
int SqlTypeMap::indexOf(DataType type, uint16_t keySubtype) const {
    for (size_t index = 0; index < kEntries; ++index) {
        const DamTypeMapEntry& entry = m_entries[index];
        if (entry.runtimeType == static_cast<uint8_t>(type) && entry.keySubtype == keySubtype)
            return static_cast<int>(index);
    }
    return -1;
}

const DamTypeMapEntry* SqlTypeMap::entry(DataType type, uint16_t keySubtype) const {
    const int index = indexOf(type, keySubtype);
    return index < 0 ? nullptr : &m_entries[static_cast<size_t>(index)];
}

// The entry can be changed in place. Changing its type or key subtype this way also changes the
// key under which it is found.
DamTypeMapEntry* SqlTypeMap::entry(DataType type, uint16_t keySubtype) {
    const int index = indexOf(type, keySubtype);
    return index < 0 ? nullptr : &m_entries[static_cast<size_t>(index)];
}

uint8_t SqlTypeMap::damTypeCode(DataType type, uint16_t keySubtype) const {
    const DamTypeMapEntry* found = entry(type, keySubtype);
    return found ? found->damType : static_cast<uint8_t>(DAM_TYPE_TEXT);
}

// A missing entry counts as a literal, which has to agree with damTypeCode giving text and the
// prefix and suffix giving a quote for the same key.
bool SqlTypeMap::sendsLiteral(DataType type, uint16_t keySubtype) const {
    const DamTypeMapEntry* found = entry(type, keySubtype);
    return !found || found->literal != 0;
}

// For a key that is found, the view points into the entry itself, so replacing the entry or
// destroying the map invalidates what the caller holds.
std::string_view SqlTypeMap::literalPrefix(DataType type, uint16_t keySubtype) const {
    const DamTypeMapEntry* found = entry(type, keySubtype);
    return found ? fieldText(found->prefix, sizeof found->prefix) : kDefaultQuote;
}

std::string_view SqlTypeMap::literalSuffix(DataType type, uint16_t keySubtype) const {
    const DamTypeMapEntry* found = entry(type, keySubtype);
    return found ? fieldText(found->suffix, sizeof found->suffix) : kDefaultQuote;
}

std::string_view SqlTypeMap::literalFormat(DataType type, uint16_t keySubtype) const {
    const DamTypeMapEntry* found = entry(type, keySubtype);
    return found ? fieldText(found->format, sizeof found->format) : std::string_view();
}

int32_t SqlTypeMap::firstLimit(DataType type, uint16_t keySubtype) const {
    const DamTypeMapEntry* found = entry(type, keySubtype);
    return found ? found->firstLimit : 0;
}

int32_t SqlTypeMap::secondLimit(DataType type, uint16_t keySubtype) const {
    const DamTypeMapEntry* found = entry(type, keySubtype);
    return found ? found->secondLimit : 0;
}

void SqlTypeMap::setFirstLimit(DataType type, uint16_t keySubtype, int32_t limit) {
    if (DamTypeMapEntry* found = entry(type, keySubtype)) found->firstLimit = limit;
}

void SqlTypeMap::setSecondLimit(DataType type, uint16_t keySubtype, int32_t limit) {
    if (DamTypeMapEntry* found = entry(type, keySubtype)) found->secondLimit = limit;
}

// The replacement's own key selects the slot, so the order and the keys of the map stay as they
// were. An entry with an unknown key is dropped without notice.
void SqlTypeMap::setEntry(const DamTypeMapEntry& replacement) {
    if (DamTypeMapEntry* found = entry(static_cast<DataType>(replacement.runtimeType), replacement.keySubtype))
        *found = replacement;
}

namespace {

bool isLargeType(DataType type) {
    return type == DataType::Picture || type == DataType::Binary || type == DataType::List ||
           type == DataType::Block36 || type == DataType::Block37;
}

/// The whole number at the start of the text; 0 when there is none.
int32_t leadingNumber(std::string_view text) {
    // from_chars leaves the number alone when it fails, so a leading blank, a missing number or
    // one too large for 32 bits gives 0. Trailing text is ignored: 300abc gives 300.
    int32_t number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

}  // namespace

SqlTypeMap::LimitResult SqlTypeMap::setLargeValueLimits(int32_t kind, std::string_view text) {
    constexpr int32_t kSmallestLimit = 256;
    constexpr int16_t kPieceLimitTooSmall = 8904;
    constexpr int16_t kFirstLimitTooSmall = 8905;
    constexpr int16_t kFirstBelowSecond = 8906;
    enum Kind : int32_t { kTextLimits = 23, kLargeOnly = 24, kLargeInPieces = 25, kBothLimits = 26 };
    const size_t slash = text.find('/');
    // The part before the slash becomes the second limit and the part after it the first:
    // 1000/4000 under kind 26 sets firstLimit to 4000 and secondLimit to 1000. Without a slash m
    // is 0, which kind 26 refuses with 8905.
    const int32_t n = leadingNumber(text.substr(0, slash));
    const int32_t m = slash == std::string_view::npos ? 0 : leadingNumber(text.substr(slash + 1));
    // All the checks come before the loop, so a refused text or an unknown kind leaves the map
    // untouched.
    if (kind == kLargeInPieces && n < kSmallestLimit) return {kPieceLimitTooSmall, 0};
    if (kind == kBothLimits && m < kSmallestLimit) return {kFirstLimitTooSmall, 0};
    if (kind == kBothLimits && m < n) return {kFirstBelowSecond, 0};
    if (kind < kTextLimits || kind > kBothLimits) return {};
    for (DamTypeMapEntry& entry : m_entries) {
        const auto type = static_cast<DataType>(entry.runtimeType);
        const bool large = isLargeType(type);
        const bool text = type == DataType::Character;
        // Entries that no line below selects fall back to 0, whatever they held before; under kind
        // 24 that includes the character entry. Later lines override earlier ones, so a large type
        // under kind 25 ends with -1 and n.
        std::pair<int32_t, int32_t> limits{0, 0};
        if (large) limits = {kPiecewise, kPiecewise};
        if (kind == kTextLimits && text) limits = {kCharacterLimit, kCharacterLimit};
        if (kind == kLargeInPieces && (large || text)) limits = {kPiecewise, n};
        if (kind == kBothLimits && (large || text)) limits = {m, n};
        entry.firstLimit = limits.first;
        entry.secondLimit = limits.second;
    }
    // Kinds 23 to 26 give modes 2 to 5.
    return {0, static_cast<int16_t>(kind - kTextLimits + 2)};
}

std::string quotedLiteral(std::string_view text, std::string_view prefix, std::string_view suffix) {
    std::string literal(prefix);
    // Only the first character of the suffix is doubled: with single quotes on both sides, O'Brien
    // becomes 'O''Brien'. An empty suffix leaves nothing to double, and the text is copied as it
    // is.
    const char closing = suffix.empty() ? '\0' : suffix.front();
    for (const char character : text) {
        if (closing != '\0' && character == closing) literal += closing;
        literal += character;
    }
    literal += suffix;
    return literal;
}

}  // namespace pardo::sql
