#include "runtime/interop/dde/DdeData.h"

#include "runtime/foundation/lists/ListValue.h"

namespace pardo::interop::dde {
namespace {

constexpr char kTab = '\t';
constexpr char kReturn = '\r';
constexpr char kLineFeed = '\n';

std::string cellText(ListValue& list, int32_t row, int column) {
    Value cell;
    list.getCellValue(row, column, DataType::Character, kNoSubtype, cell);
    return std::string(cell.toText().view());
}

std::string listText(ListValue& list) {
    std::string text;
    for (int32_t row = 1; row <= list.rowCount(); ++row) {
        if (row > 1) text += kReturn;
        for (int column = 1; column <= list.columnCount(); ++column) {
            if (column > 1) text += kTab;
            text += cellText(list, row, column);
        }
    }
    return text;
}

std::string withLineFeeds(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 1);
    for (size_t at = 0; at < text.size(); ++at) {
        result += text[at];
        if (text[at] == kReturn && (at + 1 == text.size() || text[at + 1] != kLineFeed)) result += kLineFeed;
    }
    return result;
}

std::string_view upToNul(std::string_view data) {
    return data.substr(0, data.find('\0'));
}

/// The lines of a text ended by CR LF, LF or CR; an ending after the last line starts no new one.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
    return lines;
}

void fillList(ListValue& list, std::string_view text) {
    list.dropAll();
    for (std::string_view line : splitLines(text)) {
        if (list.appendRow() != ErrorCode::None) return;
        const int32_t row = list.rowCount();
        for (int column = 1; column <= list.columnCount(); ++column) {
            const size_t tab = line.find(kTab);
            Value cell = Value::ofText(line.substr(0, tab));
            const TypeDesc type = list.columnType(column);
            (void)cell.convertTo(type.type, type.subtype);
            list.setCellAt(row, column, std::move(cell));
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
        }
    }
}

}  // namespace

std::vector<uint16_t> formatsOfType(DataType type) {
    if (type == DataType::Picture) return {format::kMetafilePicture, format::kDib};
    if (type == DataType::Binary) return {format::kMetafilePicture, format::kDib, format::kText};
    return {format::kText};
}

std::string valueToDdeData(const Value& value, uint16_t format) {
    if (format != format::kText) return {};
    std::string text;
    if (ListValue* list = value.heldList()) {
        text = listText(*list);
    } else {
        Value character = value;
        character.toCharacter();
        text = std::string(character.toText().view());
    }
    std::string data = withLineFeeds(text);
    data += '\0';
    return data;
}

bool ddeDataToValue(std::string_view data, uint16_t format, TypeDesc type, Value& value) {
    if (format != format::kText) return false;
    const std::string_view text = upToNul(data);
    if (ListValue* list = value.heldList(); list && type.type == DataType::List) {
        fillList(*list, text);
        return true;
    }
    Value received = Value::ofText(text);
    if (!text.empty()) (void)received.convertTo(type.type, type.subtype);
    value = std::move(received);
    return true;
}

std::string tabbedNames(const std::vector<std::string>& names) {
    std::string result;
    for (const std::string& name : names) {
        if (!result.empty()) result += kTab;
        result += name;
    }
    result += '\0';
    return result;
}

}  // namespace pardo::interop::dde
