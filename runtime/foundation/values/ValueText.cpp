// Value: its text, the operations on that text, and the renderings for windows.

#include <algorithm>
#include <memory>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/dates/DateText.h"
#include "runtime/foundation/formats/BooleanFormat.h"
#include "runtime/foundation/formats/NumberFormat.h"
#include "runtime/foundation/formats/TextFormat.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {
namespace {

constexpr TextId kEmptyValueText{20027};
constexpr TextId kNoTextText{20028};
constexpr TextId kLineCountText{20047};
constexpr TextId kFullLengthText{20054};
constexpr TextId kMarkerText{25015};

/// Ends a text that had to be cut with the length of the whole.
void appendFullLength(CountedString& text, int width, size_t fullLength) {
    CountedString suffix("  ");
    suffix.append(fillText(kFullLengthText, std::to_string(fullLength)));
    text.resize(std::min(text.length(), width - suffix.length()));
    text.append(suffix);
}

FormattedText shapeNumber(Value& value, const NumberFormat& format, bool zeroGivesEmpty) {
    if (!value.convertTo(DataType::Number)) return {};
    if (value.isNull()) return format.formatNull();
    if (zeroGivesEmpty && value.getNumber() == 0) return {};
    return value.type() == DataType::Integer ? format.formatInt(value.getInt())
                                             : format.formatNumber(value.getNumber());
}

/// Converts the value to the type that the format is for.
FormattedText shape(Value& value, std::string_view format, FormatKind kind, bool zeroGivesEmpty) {
    switch (kind) {
        case FormatKind::Number: return shapeNumber(value, NumberFormat(format), zeroGivesEmpty);
        case FormatKind::Date:
            value.convertTo(DataType::Date);
            return {.text = std::string(formatDate(value.getDate(), DateFormat(format))), .applied = true};
        case FormatKind::Boolean:
            if (!value.convertTo(DataType::Boolean)) return {};
            return BooleanFormat(format).formatState(value.getBoolean());
        case FormatKind::Character:
            value.convertTo(DataType::Character);
            return TextFormat(format).formatText(asText(value.bytes()));
        default: return {};
    }
}

}  // namespace

bool isMarkerTextC(std::string_view text) {
    return sameText(text, resourceText(kMarkerText), true);
}

CountedString Value::toText(bool zeroGivesEmpty) const {
    if (hasValidTextCache()) return m_caches->text;
    const int decimals = m_subtype & kDecimalsMask;
    switch (m_type) {
        case DataType::Character: return asText(bytes());
        case DataType::Boolean: return booleanText(getBoolean());
        case DataType::Date: return formatDate(getDate(), dateFormatText(m_subtype));
        case DataType::Number:
        case DataType::Integer:
            if (zeroGivesEmpty && getNumber() == 0) return {};
            if (m_type == DataType::Integer && decimals == 0) return intToText(getInt());
            return numberToText(getNumber(), decimals, settings().digitBudget);
        case DataType::Object: return intToText(getInt());
        case DataType::Constant: return constantNameOf(scalar().integer);
        default: return {};
    }
}

std::string_view Value::peekText(CountedString& scratch, bool zeroGivesEmpty) const {
    if (m_type == DataType::Character) return asText(bytes());
    scratch = toText(zeroGivesEmpty);
    return scratch;
}

size_t Value::copyText(MutableBytes destination, bool zeroGivesEmpty) const {
    CountedString scratch;
    return copyBytes(asBytes(peekText(scratch, zeroGivesEmpty)), destination);
}

const CountedString* Value::countedText() const {
    if (hasValidTextCache()) return &m_caches->text;
    if (m_type != DataType::Character) return nullptr;
    return m_caches && m_kind == StorageKind::InlineText ? &m_caches->text
                                                         : heldAs<CountedString>(StorageKind::HeapText);
}

std::string_view Value::textPointer(bool zeroGivesEmpty) {
    if (m_caches && m_type != DataType::Character) {
        movePayloadOutOfCache();
        return peekText(m_caches->text, zeroGivesEmpty);
    }
    toCharacter(kNoSubtype, zeroGivesEmpty);
    return asText(bytes());
}

CountedString& Value::textBuffer(bool zeroGivesEmpty) {
    if (hasValidTextCache()) return m_caches->text;
    toCharacter(kNoSubtype, zeroGivesEmpty);
    if (m_caches) {
        setTextCache(asText(bytes()));
        return m_caches->text;
    }
    if (m_kind != StorageKind::HeapText || !m_owns)
        hold<CountedString>(m_type, m_subtype, StorageKind::HeapText, std::make_unique<CountedString>(asText(bytes())));
    return *heldAs<CountedString>(StorageKind::HeapText);
}

MemHandle& Value::textHandle(bool zeroGivesEmpty) {
    toCharacter(kNoSubtype, zeroGivesEmpty);
    MemHandle& block = dataHandle();
    if (!block.reserve(1)) outOfMemory();
    block.data()[block.size()] = 0;
    return block;
}

void Value::appendText(std::string_view text) {
    if (text.empty()) return;
    if (m_type != DataType::Character) {
        // The text may be the value's own rendering or payload, which the conversion replaces.
        const std::string kept(text);
        if (hasPayload()) {
            toCharacter();
        } else {
            setEmptyOfType(DataType::Character, 0);
        }
        return appendText(kept);
    }
    if (m_kind == StorageKind::MemoryBlock && m_owns) return heldAs<MemHandle>(m_kind)->append(asBytes(text));
    const size_t joinedLength = bytes().size() + text.size();
    if (CountedString* const own = m_owns && !m_caches ? heldAs<CountedString>(StorageKind::HeapText) : nullptr;
        own && joinedLength <= static_cast<size_t>(own->capacity()))
        return own->append(text);
    if (joinedLength <= CountedString::kMaxCapacity) {
        CountedString joined(asText(bytes()));
        joined.append(text);
        return setText(joined, m_subtype);
    }
    // One block of the joined length: a text that grows piece by piece is copied once for each piece, not twice.
    auto block = std::make_unique<MemHandle>();
    if (!block->reserve(bytes().size() + text.size())) outOfMemory();
    block->assign(bytes());
    block->append(asBytes(text));
    setHandle(m_type, std::move(block), m_subtype);
}

void Value::appendValueText(const Value& other) {
    CountedString scratch;
    appendText(other.peekText(scratch));
}

void Value::keepSubstring(int32_t start, int32_t length) {
    toCharacter();
    const std::string_view text = asText(bytes());
    const bool keepsAny = start >= 1 && length >= 1 && static_cast<size_t>(start) <= text.size();
    setText(keepsAny ? text.substr(start - 1, length) : std::string_view(), m_subtype);
}

int32_t Value::findText(std::string_view sought) const {
    CountedString scratch;
    return pascalFind(sought, peekText(scratch));
}

int32_t Value::findValueText(const Value& other) const {
    CountedString scratch;
    return other.findText(peekText(scratch));
}

bool Value::textNotBelow(const Value& other, bool clipToOther) const {
    CountedString myScratch;
    CountedString theirScratch;
    const Bytes mine = asBytes(peekText(myScratch));
    const Bytes theirs = asBytes(other.peekText(theirScratch));
    if (clipToOther ? mine.empty() && !theirs.empty() : theirs.size() < mine.size()) return false;
    for (size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
        if (clipToOther ? mine[i] < theirs[i] : theirs[i] < mine[i]) return false;
    }
    return true;
}

bool Value::isMarkerText() const {
    return m_type == DataType::Character && isMarkerTextC(asText(bytes()));
}

Value::DisplayText Value::toDisplayText(int width) const {
    if (m_type == DataType::List) {
        Value list;
        list.assignShared(*this);
        const int32_t lines = list.getList().rowCount();
        return {lines > 0 ? fillText(kLineCountText, intToText(lines)) : CountedString(resourceText(kEmptyValueText)),
                true};
    }
    width = std::clamp(width, 0, CountedString::kMaxCapacity);
    CountedString scratch;
    const std::string_view whole = peekText(scratch);
    if (whole.empty()) return {resourceText(isEmpty() ? kEmptyValueText : kNoTextText), true};

    DisplayText display{whole.substr(0, width)};
    for (uint8_t& character : display.text.mutableBytes()) character = std::max<uint8_t>(character, ' ');
    if (std::ssize(whole) > width) appendFullLength(display.text, width, whole.size());
    display.changed = display.text != whole;
    return display;
}

FormattedText Value::toFormattedText(std::string_view format, FormatKind kind, bool zeroGivesEmpty) const {
    if (!format.empty()) {
        ExtendedValue converted;
        converted.assignShared(*this);
        FormattedText shaped = shape(converted, format, kind, zeroGivesEmpty);
        if (shaped.applied) return shaped;
    }
    CountedString scratch;
    return {.text = std::string(peekText(scratch, zeroGivesEmpty))};
}

}  // namespace pardo
