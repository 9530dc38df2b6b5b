/*
 * Runs a cursor's statement on its session's database module and brings the result back row by
 * row. Executing turns the bound items into markers or literals, prepares the text when needed,
 * passes the remaining values as binary parameters and drops the previous result. The first fetch
 * then has the result described, and later ones take rows from a block that is refilled when used
 * up. The needsPrepare and needsDescribe flags of the cursor carry this order from call to call.
 * The buffers kept with the cursor own the arrays that the module's records reach through raw
 * pointers, so they have to outlive the requests that use them.
 */
#include "runtime/sql/ServerCursor.h"

#include <algorithm>
#include <cstring>

#include "runtime/foundation/dates/DateText.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/sql/SqlCursor.h"
#include "runtime/sql/SqlCursorList.h"
#include "runtime/sql/SqlSession.h"
#include "runtime/sql/SqlStatus.h"
#include "runtime/sql/StatementText.h"

namespace pardo::sql {
namespace {

constexpr TextId kDefaultMarker{8717};
constexpr TextId kDefaultNullable{8756};
constexpr TextId kDefaultNotNullable{8757};
// A marker text may end in a byte from 1 to this value, which is the style and not part of the
// text.
constexpr int16_t kLastMarkerStyle = 4;
constexpr size_t kMaxCachedText = 15;
// This text form has two bytes ahead of its characters; they are written as zeros and skipped on
// reading.
constexpr size_t kTextAt2Offset = 2;
// The double takes the first eight bytes, and the other two are filled with zeros.
constexpr size_t kNumberFieldSize = 10;

namespace marker_style {
constexpr int16_t kNumber = 1;
constexpr int16_t kValue = 2;
constexpr int16_t kName = 3;
constexpr int16_t kQualifiedName = 4;
}  // namespace marker_style

namespace date_format {
constexpr uint8_t kDateOnly = 1;
constexpr uint8_t kDateAndTime = 4;
constexpr uint8_t kTimeOnly = 6;
}  // namespace date_format

/// Asks the module for one of its texts (op 25); empty when it has none.
std::string askDamText(SqlCursor& cursor, int16_t kind) {
    // The buffer starts as zeros, so a cursor without a session, or a module that writes nothing,
    // gives the empty text. The bounded length also copes with a text that fills the buffer
    // without a closing zero.
    char buffer[DAM_TEXT_SIZE] = {};
    DamTexts record{kind, buffer};
    if (cursor.session()) cursor.session()->request(DAM_OP_TEXTS, reinterpret_cast<intptr_t>(&record));
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

const std::string& cachedText(SqlCursor& cursor, std::optional<std::string>& cache, int16_t kind, TextId fallback) {
    // An unset cache means that the module has not been asked yet. The fallback is cached too, so
    // a module without a text of its own is asked once. The reference returned leads into the
    // cache and lasts as long as its content.
    if (!cache) {
        std::string text = askDamText(cursor, kind).substr(0, kMaxCachedText);
        cache = text.empty() ? std::string(resourceText(fallback)) : std::move(text);
    }
    return *cache;
}

template <class Number>
std::string binaryOf(Number number) {
    // The bytes are the number as it lies in memory, in the machine's own byte order.
    return std::string(reinterpret_cast<const char*>(&number), sizeof number);
}

DamDate damDateOf(const DateTime& date) {
    return {date.year, date.month, date.day, date.hour, date.minute, date.second};
}

std::string textOf(const Value& value) {
    CountedString scratch;
    // The text is copied while the scratch string still exists, as the view may lead into it.
    return std::string(value.peekText(scratch));
}

/// A value in the binary form of a module type code.
std::string parameterBytes(const Value& value, int16_t damType) {
    // Text forms get a closing zero, which setParameter() leaves out of the length for the two
    // text types. "ab" becomes three bytes as plain text and five in the form with the two leading
    // bytes.
    switch (damType) {
        case DAM_TYPE_INT16: return binaryOf(static_cast<int16_t>(value.getInt()));
        case DAM_TYPE_INT32: return binaryOf(value.getInt());
        case DAM_TYPE_FLOAT: return binaryOf(static_cast<float>(value.getNumber()));
        case DAM_TYPE_DOUBLE: return binaryOf(value.getNumber());
        case DAM_TYPE_NUMBER: {
            std::string field = binaryOf(value.getNumber());
            field.resize(kNumberFieldSize, '\0');
            return field;
        }
        case DAM_TYPE_UBYTE:
        case DAM_TYPE_SBYTE:
            // A Boolean gives 1 for True and 0 for its other states; other types give the low byte
            // of their integer.
            return std::string(
                1, static_cast<char>(value.type() == DataType::Boolean ? value.getBoolean() == BooleanState::True
                                                                       : value.getInt()));
        case DAM_TYPE_BINARY: return std::string(asText(value.bytes()));
        // All three types use the same full record; which part counts is told by the type code
        // alone.
        case DAM_TYPE_DATE_TIME:
        case DAM_TYPE_DATE:
        case DAM_TYPE_TIME: return binaryOf(damDateOf(value.getDate()));
        case DAM_TYPE_TEXT_AT_2: return std::string(kTextAt2Offset, '\0') + textOf(value) + '\0';
        default: return textOf(value) + '\0';
    }
}

Value boundValue(const BindItem& bound) {
    Value value;
    // The item is read at the time of the call, so a statement that runs again picks up its
    // present value. Owning the data keeps the value independent of the item's storage afterwards.
    currentItems().getItemValue(bound.item, DataType::AsStored, kNoSubtype, value);
    value.makeOwned();
    return value;
}

/// A bound value written into the statement text.
std::string literalText(SqlCursor& cursor, const Value& value, const SqlTypeMap& map) {
    // A null has no text to quote, so the module's own word goes in, without prefix or suffix.
    if (value.isNull()) return damText1(cursor);
    const uint16_t key = SqlTypeMap::keySubtypeOf(value.type(), value.subtype());
    const std::string_view format = map.literalFormat(value.type(), key);
    // The type map's format applies to dates when it has one; otherwise the value's ordinary text
    // is used.
    const std::string text = value.type() == DataType::Date && !format.empty()
                                 ? std::string(formatDate(value.getDate(), DateFormat(format)).view())
                                 : textOf(value);
    return quotedLiteral(text, map.literalPrefix(value.type(), key), map.literalSuffix(value.type(), key));
}

/// Appends the module's form of the marker of bound item n to the text.
void appendBindMarker(std::string& text, SqlCursor& cursor, int number, const BindItem& bound, const Value& value) {
    // This must come before the switch, because the first call to markerText() is what sets
    // markerStyle. With the marker ":" and item 3, the number style gives ":3", and style 0 gives
    // ":" alone.
    text += markerText(cursor);
    switch (cursor.markerStyle) {
        case marker_style::kNumber: text += std::to_string(number); break;
        // The value is shown in the text here, but the item is not marked as written, so it is
        // still sent as a parameter.
        case marker_style::kValue: {
            const SqlTypeMap& map = cursor.session()->typeMap;
            const uint16_t key = SqlTypeMap::keySubtypeOf(value.type(), value.subtype());
            text += value.isNull() ? damText1(cursor)
                                   : quotedLiteral(textOf(value), map.literalPrefix(value.type(), key),
                                                   map.literalSuffix(value.type(), key));
            break;
        }
        case marker_style::kName: text += itemNames().getItemName(bound.item).view(); break;
        case marker_style::kQualifiedName:
            // The item's name as the naming service gives it already carries its library where it has one.
            text += itemNames().getItemName(bound.item).view();
            break;
        default: break;
    }
}

/// Control characters of the typed text become blanks, line ends too unless the cursor keeps them.
char blanked(const SqlCursor& cursor, char character) {
    // Either option is enough to keep both kinds of line end.
    const bool keepsLineEnds = cursor.lineEndOption[0] || cursor.lineEndOption[1];
    // The comparison is unsigned; as signed characters, bytes from 128 up would be negative and
    // turn into blanks.
    if (static_cast<uint8_t>(character) >= ' ') return character;
    if (keepsLineEnds && (character == '\n' || character == '\r')) return character;
    return ' ';
}

int16_t describeBlock(SqlCursor& cursor, ServerBuffers& server) {
    DamDescribeBlock record{&cursor.columns(), nullptr, 1};
    const int16_t status = cursor.session()->request(DAM_OP_DESCRIBE_BLOCK, reinterpret_cast<intptr_t>(&record));
    if (status != status::kOk) return status;
    // A successful request without a descriptor means that the statement produced no rows to
    // describe.
    if (!record.descriptor) return status::kNoResult;
    // The descriptor stays the module's; the buffers just point to it until forgetBlock().
    server.block = record.descriptor;
    if (record.runtimeBuffers) {
        // The module left the column arrays to the runtime, so each column gets room for a full
        // block before the first fetch.
        for (int16_t column = 0; column < server.block->columnCount; ++column)
            server.allocateColumn(server.block->columns[column], server.block->rowsPerBlock);
    }
    // With both counts at zero the block looks used up, which makes the fetch that asked for the
    // description request rows.
    server.block->rowsInBlock = 0;
    server.block->currentRow = 0;
    cursor.needsDescribe = false;
    return status::kOk;
}

/// A value that the module gives in pieces, pulled until a piece is shorter than the room offered (op 29).
int16_t pullLargeValue(SqlCursor& cursor, int16_t column, int16_t row, DamColumnEntry& entry, Value& value) {
    constexpr int32_t kPieceSize = 16384;
    std::string bytes;
    std::string piece(kPieceSize, '\0');
    // A full piece does not show whether more follows. A value of 40000 bytes arrives as 16384,
    // 16384 and 7232; one of exactly 32768 needs a third, empty piece to end the loop.
    while (true) {
        DamLargePiece record{column, row, reinterpret_cast<uint8_t*>(piece.data()), kPieceSize, &entry};
        const int16_t status = cursor.session()->request(DAM_OP_LARGE_PIECE, reinterpret_cast<intptr_t>(&record));
        if (status != status::kOk) return status;
        const int32_t delivered = record.size;  // a copy: the packed member binds to no reference
        // The reported size is limited to the piece, so a negative or too large one cannot reach
        // outside it.
        bytes.append(piece, 0, static_cast<size_t>(std::clamp(delivered, 0, kPieceSize)));
        if (delivered < kPieceSize) break;
    }
    const auto type = static_cast<DataType>(entry.runtimeType);
    // Binary data and pictures keep their type; whatever else comes in pieces becomes text.
    if (type == DataType::Binary || type == DataType::Picture)
        value.setText(type, asBytes(bytes));
    else
        value.setText(bytes);
    return status::kOk;
}

ServerBuffers& serverBuffers(SqlCursor& cursor) {
    // Made at first use, and again after freeServerBuffers() has dropped them.
    if (!cursor.server) cursor.server = std::make_unique<ServerBuffers>();
    return *cursor.server;
}

}  // namespace

void ServerBuffers::allocateColumn(DamColumnEntry& column, int rows) {
    auto arrays = std::make_unique<Arrays>();
    const size_t count = static_cast<size_t>(std::max(rows, 1));
    // For values the elements are pointers, whatever size the module named. The size is written
    // back below, as convertBlockValue() uses it to step from row to row: row 3 of a 4-byte column
    // starts at byte 12.
    const size_t element = column.damType == DAM_TYPE_VALUE ? sizeof(Value*) : static_cast<size_t>(column.elementSize);
    arrays->data.assign(count * element, 0);
    arrays->lengths.assign(count, 0);
    arrays->indicators.assign(count, 0);
    arrays->largeSizes.assign(count, 0);
    column.elementSize = static_cast<int32_t>(element);
    column.data = arrays->data.data();
    column.lengths = arrays->lengths.data();
    column.indicators = arrays->indicators.data();
    column.largeSizes = arrays->largeSizes.data();
    // The arrays are held through pointers, so a growing list does not move them and the addresses
    // just given to the column stay good.
    m_blockArrays.push_back(std::move(arrays));
}

void ServerBuffers::resizeParameters(size_t count) {
    // The entries start afresh while the arrays behind them are kept for reuse. The record's
    // pointer has to be set again, because the assignment may move the entries.
    m_parameterEntries.assign(count, DamColumnEntry{});
    m_parameterArrays.resize(count);
    parameters.count = static_cast<int16_t>(count);
    parameters.rows = 1;
    parameters.entries = m_parameterEntries.data();
}

void ServerBuffers::setParameter(size_t index, int16_t runtimeType, int16_t damType, std::string_view bytes,
                                 bool null) {
    // A statement that runs again fills the arrays of its last run.
    std::unique_ptr<Arrays>& arrays = m_parameterArrays[index];
    if (!arrays) arrays = std::make_unique<Arrays>();
    arrays->data.assign(bytes.begin(), bytes.end());
    const bool isText = damType == DAM_TYPE_TEXT || damType == DAM_TYPE_TEXT_AT_2;
    // The length leaves out the closing zero that parameterBytes() added: "abc" fills four bytes
    // and has length 3.
    arrays->lengths.assign(1, static_cast<int32_t>(bytes.size() - (isText ? 1 : 0)));
    arrays->indicators.assign(1, null ? DAM_NULL_INDICATOR : 0);
    arrays->largeSizes.assign(1, 0);
    DamColumnEntry& entry = m_parameterEntries[index];
    entry.runtimeType = runtimeType;
    entry.damType = damType;
    entry.elementSize = static_cast<int32_t>(arrays->data.size());
    // Refilling may have moved the arrays, so the addresses are taken after all of them have been
    // assigned.
    entry.data = arrays->data.data();
    entry.lengths = arrays->lengths.data();
    entry.indicators = arrays->indicators.data();
    entry.largeSizes = arrays->largeSizes.data();
}

void ServerBuffers::forgetBlock() {
    // The descriptor's columns may point into these arrays, so both go together. The callers then
    // set needsDescribe, without which the next fetch would report no result.
    block = nullptr;
    m_blockArrays.clear();
}

const std::string& markerText(SqlCursor& cursor) {
    if (!cursor.markerText) {
        std::string text = askDamText(cursor, DAM_TEXT_MARKER);
        // Set before the ending is examined, so that a text without a style byte leaves the plain
        // marker.
        cursor.markerStyle = 0;
        if (!text.empty() && text.back() >= 1 && text.back() <= kLastMarkerStyle) {
            cursor.markerStyle = static_cast<int16_t>(text.back());
            // The style byte is removed before the text is cut, or a long text would lose it. If
            // nothing but the style remains, the default marker is used with that style.
            text.pop_back();
        }
        text = text.substr(0, kMaxCachedText);
        cursor.markerText = text.empty() ? std::string(resourceText(kDefaultMarker)) : text;
    }
    return *cursor.markerText;
}

const std::string& damText1(SqlCursor& cursor) {
    // Besides its use as a module text, this is what stands for a null value in a statement.
    return cachedText(cursor, cursor.nullableText, DAM_TEXT_NULLABLE, kDefaultNullable);
}

const std::string& damText2(SqlCursor& cursor) {
    return cachedText(cursor, cursor.notNullableText, DAM_TEXT_NOT_NULLABLE, kDefaultNotNullable);
}

std::string buildServerStatement(SqlCursor& cursor, bool& literals) {
    literals = false;
    // Marks from the previous run must go first, since a value written as a literal then may be a
    // parameter now.
    cursor.unmarkBindItems();
    const std::string& statement = cursor.statement();
    const SqlTypeMap& map = cursor.session()->typeMap;
    std::string text;
    text.reserve(statement.size());
    for (size_t position = 0; position < statement.size();) {
        const std::optional<int> number = bound_marker::at(statement, position);
        const BindItem* bound = number ? cursor.bindItem(*number) : nullptr;
        // A marker whose number has no bound item is treated as ordinary text and copied character
        // by character. Blanking applies to these copied characters and not to the values put in.
        if (!bound) {
            text += blanked(cursor, statement[position++]);
            continue;
        }
        position += bound_marker::kLength;
        const Value value = boundValue(*bound);
        // Values that the type map wants as literals become part of the text, and their items are
        // marked so that executeServer() leaves them out of the parameters.
        if (map.sendsLiteral(value.type(), SqlTypeMap::keySubtypeOf(value.type(), value.subtype()))) {
            text += literalText(cursor, value, map);
            cursor.markBindItem(*number);
            literals = true;
        } else {
            appendBindMarker(text, cursor, *number, *bound, value);
        }
    }
    return text;
}

int16_t executeServer(SqlCursor& cursor) {
    SqlSession& session = *cursor.session();
    // The session is used unchecked, so the cursor must have one; being connected is what is
    // tested.
    if (!session.connected) return status::kFailed;
    if (!session.module || session.module->level != DAM_LEVEL) return sql_error::kLevelRequired;
    ServerBuffers& server = serverBuffers(cursor);
    if (cursor.needsPrepare) {
        bool literals = false;
        std::string text = buildServerStatement(cursor, literals);
        // The text is mapped as a whole after the literals are in, so they pass through the same
        // mapping.
        cursor.mapInBuffer(text);
        // The record points into the local text, which lives until the request has returned.
        DamPrepare record{text.c_str(), static_cast<uint16_t>(text.size()), 0, &cursor.columns()};
        const int16_t prepared = session.request(DAM_OP_PREPARE, reinterpret_cast<intptr_t>(&record));
        // The flag is still set on this way out, so the next run tries to prepare again.
        if (prepared != status::kOk) return prepared;
        // A literal freezes its value into the prepared text, so such a statement has to be
        // prepared for every run. One made of markers alone is prepared once and gets new values
        // as parameters.
        cursor.needsPrepare = literals;
    }
    const SqlTypeMap& map = session.typeMap;
    // The count must cover the items not written as literals, as the loop below fills one entry
    // for each of them. It is taken after the preparing, which decides which those are.
    server.resizeParameters(static_cast<size_t>(cursor.parameterCount()));
    size_t index = 0;
    for (const BindItem& bound : cursor.bindItems()) {
        if (bound.written) continue;
        Value value = boundValue(bound);
        // Mapping comes before the type code and the bytes are worked out, so both describe the
        // value that is sent.
        cursor.mapInValue(value);
        const int16_t damType = map.damTypeCode(value.type(), SqlTypeMap::keySubtypeOf(value.type(), value.subtype()));
        server.setParameter(index++, static_cast<int16_t>(value.type()), damType, parameterBytes(value, damType),
                            value.isNull());
    }
    cursor.hasParameters = index > 0;
    cursor.bindingsChanged = false;
    // The rows of an earlier run must not be handed out after this one, so the block goes and the
    // next fetch describes the new result.
    server.forgetBlock();
    cursor.needsDescribe = true;
    // Without parameters the module gets a zero instead of an empty record.
    return session.request(DAM_OP_EXECUTE, cursor.hasParameters ? reinterpret_cast<intptr_t>(&server.parameters) : 0);
}

int16_t fetchServerRow(SqlCursor& cursor, int16_t mode, bool singleRows, std::vector<Value>& row) {
    if (!cursor.session() || !cursor.session()->connected) return status::kFailed;
    ServerBuffers& server = serverBuffers(cursor);
    if (!server.block) {
        // Without a block and without a pending description there is nothing to fetch from.
        if (!cursor.needsDescribe) return status::kNoResult;
        if (const int16_t described = describeBlock(cursor, server); described != status::kOk) return described;
    }
    DamBlockDescriptor& block = *server.block;
    // A request is sent when the block is used up. With blocks of 10 that the module fills and 25
    // rows in all, calls 1, 11, 21 and 26 send one.
    if (block.currentRow >= block.rowsInBlock) {
        DamFetch record{singleRows ? 1 : std::max<int32_t>(block.rowsPerBlock, 1), mode, nullptr};
        const int16_t fetched = cursor.session()->request(DAM_OP_FETCH, reinterpret_cast<intptr_t>(&record));
        if (fetched == status::kNoResult) {
            // The module has no result any more: the next fetch asks for its description again.
            server.forgetBlock();
            cursor.needsDescribe = true;
        }
        if (fetched != status::kOk) return fetched;
        block.currentRow = 0;
        // A successful fetch that brought no rows is the end of the result.
        if (block.rowsInBlock <= 0) return status::kNoMoreRows;
    }
    row.resize(static_cast<size_t>(block.columnCount));
    for (int16_t column = 0; column < block.columnCount; ++column) {
        DamColumnEntry& entry = block.columns[column];
        Value& value = row[static_cast<size_t>(column)];
        // A value comes in pieces when the module gives it a large size and its indicator is not
        // negative. A column without indicators counts as having values.
        const bool inPieces = entry.largeSizes && entry.largeSizes[block.currentRow] > 0 &&
                              (!entry.indicators || entry.indicators[block.currentRow] >= 0);
        if (!inPieces) {
            convertBlockValue(entry, block.currentRow, value);
        } else if (const int16_t pulled = pullLargeValue(cursor, column, block.currentRow, entry, value)) {
            // The current row has not moved on yet, so the next call starts with this row again;
            // the values already converted stay in the caller's row.
            return pulled;
        }
        cursor.mapOutValue(value);
    }
    ++block.currentRow;
    return status::kOk;
}

void freeServerBuffers(SqlCursor& cursor) {
    // The buffers go with the arrays they own, so the flags force a new preparation and
    // description before anything is fetched again.
    cursor.server.reset();
    cursor.needsDescribe = true;
    cursor.needsPrepare = true;
    cursor.bindingsChanged = true;
}

namespace {

template <class Number>
Number numberAt(const uint8_t* data) {
    Number number{};
    // Copied byte by byte because the element need not be aligned: in a column of 10-byte numbers,
    // the second one starts at byte 10.
    std::memcpy(&number, data, sizeof number);
    return number;
}

DateTime dateTimeOf(const DamDate& date, bool withDate, bool withTime) {
    DateTime result;
    // Parts that were not asked for keep their defaults and their flags stay off, so a pure date
    // does not claim to have a time of midnight.
    if (withDate) {
        result.year = date.year;
        result.month = static_cast<int8_t>(date.month);
        result.day = static_cast<int8_t>(date.day);
        result.hasDate = true;
    }
    if (withTime) {
        result.hour = static_cast<int8_t>(date.hour);
        result.minute = static_cast<int8_t>(date.minute);
        result.second = static_cast<int8_t>(date.second);
        result.hasTime = true;
        result.hasSeconds = true;
    }
    return result;
}

}  // namespace

void convertBlockValue(const DamColumnEntry& column, int row, Value& value) {
    const int16_t indicator = column.indicators ? column.indicators[row] : 0;
    const auto runtimeType = static_cast<DataType>(column.runtimeType);
    // No value and null are different results: the first clears the value, the second leaves a
    // null that has a type, Character when the column has none.
    if (indicator == DAM_NO_VALUE_INDICATOR) return value.clear();
    if (indicator == DAM_NULL_INDICATOR)
        return value.setNull(runtimeType == DataType::Untyped ? DataType::Character : runtimeType, 0);
    const uint8_t* data = column.data + static_cast<size_t>(row) * static_cast<size_t>(column.elementSize);
    const size_t room = static_cast<size_t>(column.elementSize);
    // A given length is limited to the element, and a negative one counts as zero; without lengths
    // the text ends at its first zero byte. In an element of 20 bytes with offset 2, at most 18
    // characters are read.
    const auto textLength = [&](size_t offset) {
        if (column.lengths) return std::min(static_cast<size_t>(std::max(column.lengths[row], 0)), room - offset);
        return strnlen(reinterpret_cast<const char*>(data + offset), room - offset);
    };
    switch (column.damType) {
        case DAM_TYPE_INT16: return value.setInt(numberAt<int16_t>(data));
        case DAM_TYPE_INT32: return value.setInt(numberAt<int32_t>(data));
        case DAM_TYPE_FLOAT: return value.setNumber(numberAt<float>(data));
        case DAM_TYPE_DOUBLE:
        // Both types are read as a double from the start of the element; the extra bytes of the
        // longer form are skipped by the element size.
        case DAM_TYPE_NUMBER: return value.setNumber(numberAt<double>(data));
        case DAM_TYPE_UBYTE:
            // The same byte serves for truth values and small numbers, so the column's runtime
            // type decides.
            if (runtimeType == DataType::Boolean) return value.setBoolean(booleanState(data[0] != 0));
            return value.setInt(data[0]);
        case DAM_TYPE_SBYTE: return value.setInt(static_cast<int8_t>(data[0]));
        case DAM_TYPE_BINARY:
            return value.setText(runtimeType == DataType::Picture ? DataType::Picture : DataType::Binary,
                                 Bytes(data, textLength(0)));
        case DAM_TYPE_DATE_TIME:
            return value.setDate(dateTimeOf(numberAt<DamDate>(data), true, true), date_format::kDateAndTime);
        case DAM_TYPE_DATE:
            return value.setDate(dateTimeOf(numberAt<DamDate>(data), true, false), date_format::kDateOnly);
        case DAM_TYPE_TIME:
            return value.setDate(dateTimeOf(numberAt<DamDate>(data), false, true), date_format::kTimeOnly);
        case DAM_TYPE_VALUE: {
            // The element holds the address of a value and not the value. It is copied and made to
            // own its data, so it no longer depends on the one it came from; a null address gives
            // the empty text.
            const Value* source = numberAt<const Value*>(data);
            if (source)
                value = *source;
            else
                value.setText("");
            value.makeOwned();
            return;
        }
        // The element is the number of a resource text, and the result is that text.
        case DAM_TYPE_TEXT_NUMBER: return value.setText(resourceText(TextId{numberAt<int32_t>(data)}));
        case DAM_TYPE_TEXT_AT_2:
            return value.setText(
                std::string_view(reinterpret_cast<const char*>(data + kTextAt2Offset), textLength(kTextAt2Offset)));
        default: return value.setText(std::string_view(reinterpret_cast<const char*>(data), textLength(0)));
    }
}

}  // namespace pardo::sql
