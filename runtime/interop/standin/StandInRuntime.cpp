#include "runtime/interop/standin/StandInRuntime.h"

#include <algorithm>
#include <cctype>

#include "runtime/foundation/text/LetterCase.h"

namespace pardo::interop {
namespace {

constexpr int32_t kVariableGroup = item_group::kClassVariables;
constexpr int16_t kLineCountItem = 104;  ///< "#LN", which lists read as their line count
constexpr int16_t kFirstBuiltInList = 231;
constexpr int kBuiltInLists = 8;
constexpr int16_t kErrorCodeItem = 141;
constexpr int16_t kErrorTextItem = 142;
constexpr int kDefinitionParameter = 2;  ///< index of parameter 3, the column names of command 261
constexpr std::string_view kCurrentLinePath = "$line";
constexpr std::string_view kNamePath = "$name";
constexpr std::string_view kStatusVariable = "$status";  ///< the item behind field 200, which no name reaches

namespace command {
constexpr int kDoMethod = 40;
constexpr int kFirstMessage = 140;
constexpr int kWorkingMessage = 143;
constexpr int kDefineList = 261;
constexpr int kClearList = 262;
constexpr int kReplaceLine = 264;
constexpr int kAddLine = 265;
constexpr int kInsertLine = 266;
constexpr int kDeleteLine = 267;
constexpr int kClearLine = 268;
constexpr int kSetLineCount = 278;
}  // namespace command

constexpr int32_t kMaxLineCount = 1000000000;

std::string upper(std::string_view name) {
    std::string result(name);
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

int32_t lineNumber(const CommandRequest& request) {
    return request.parameters.empty() ? 0
                                      : static_cast<int32_t>(std::strtol(request.parameters[0].c_str(), nullptr, 10));
}

}  // namespace

StandInRuntime::StandInRuntime() : m_itemsScope(*this), m_namesScope(*this), m_hostScope(*this) {
    const auto addSystem = [&](std::string_view name, int16_t item, TypeDesc type) {
        const Key key{item_group::kSystem, item};
        m_variables[key] = {std::string(name), type, {}};
        m_byName[upper(name)] = key;
    };
    addSystem("#LN", kLineCountItem, {DataType::Integer, 0, 0});
    addSystem("#ERRCODE", kErrorCodeItem, {DataType::Integer, 0, 0});
    addSystem("#ERRTEXT", kErrorTextItem, {});
    for (int n = 0; n < kBuiltInLists; ++n) {
        addSystem("#L" + std::to_string(n + 1), static_cast<int16_t>(kFirstBuiltInList + n), {DataType::List, 0, 0});
        m_variables[{item_group::kSystem, static_cast<int16_t>(kFirstBuiltInList + n)}].value.getList();
    }
}

StandInRuntime::~StandInRuntime() = default;

ItemRef StandInRuntime::variable(std::string_view name, TypeDesc type) {
    const std::string key = upper(name);
    if (const auto known = m_byName.find(key); known != m_byName.end())
        return ItemRef({}, known->second.first, known->second.second);
    const Key place{kVariableGroup, m_nextItem++};
    Variable& made = m_variables[place] = {std::string(name), type, {}};
    if (type.type == DataType::List)
        made.value.getList();
    else
        made.value.setText("");
    m_byName[key] = place;
    return ItemRef({}, place.first, place.second);
}

Value& StandInRuntime::value(std::string_view name) {
    return find(variable(name))->value;
}

ListValue& StandInRuntime::list(std::string_view name, const std::vector<std::string>& columns) {
    Value& holder = find(listItem(name))->value;
    ListValue& list = holder.getList();
    if (!columns.empty() && list.columnCount() == 0) {
        int column = 1;
        for (const std::string& columnName : columns) list.defineColumn(column++, variable(columnName), {});
    }
    return list;
}

StandInRuntime::Variable* StandInRuntime::find(const ItemRef& item) {
    const auto found = m_variables.find({item.groupCode(), item.itemNumber()});
    return found == m_variables.end() ? nullptr : &found->second;
}

ValueParameters::Parameter StandInRuntime::passVariable(std::string_view name) {
    const ItemRef item = variable(name);
    return {find(item)->value, item};
}

int16_t StandInRuntime::runCommand(ExternalModule& module, int16_t row,
                                   std::vector<ValueParameters::Parameter> parameters) {
    ValueParameters values(std::move(parameters));
    CallFrame frame;
    frame.rowNumber = row;
    frame.parameters = &values;
    const ItemRef status = variable(kStatusVariable);
    find(status)->value.setText("");
    frame.statusItem = status;
    commandResult.setText("");
    frame.functionResult = &commandResult;
    uintptr_t perEntry = 0;
    const int16_t answer = module.call(external::Message::Execute, frame, perEntry);
    commandStatus = find(status)->value;
    return answer;
}

Value StandInRuntime::runFunction(ExternalModule& module, int16_t row,
                                  std::vector<ValueParameters::Parameter> parameters) {
    ValueParameters values(std::move(parameters));
    Value result;
    result.setText("");
    CallFrame frame;
    frame.rowNumber = row;
    frame.functionParameters = &values;
    frame.functionResult = &result;
    uintptr_t perEntry = 0;
    module.call(external::Message::Execute, frame, perEntry);
    return result;
}

std::optional<ItemRef> StandInRuntime::findItem(const ItemScope& scope, std::string_view name) {
    return findItemByName(scope, name, {});
}

std::string StandInRuntime::itemName(const ItemRef& item) {
    const Variable* found = find(item);
    return found ? found->name : std::string("#???");
}

void StandInRuntime::defineFormat(std::string_view format, const std::vector<std::string>& fields) {
    const std::string prefix = "$clib.$formats." + std::string(format) + ".";
    for (size_t i = 0; i < fields.size(); ++i) {
        const ItemRef field = variable(prefix + "$objs." + std::to_string(i + 1));
        m_pathNames[{field.groupCode(), field.itemNumber()}] = fields[i];
        variable(prefix + fields[i]);
    }
}

bool StandInRuntime::readPath(const ItemRef& base, std::string_view path, Value& value) {
    if (const auto named = m_pathNames.find({base.groupCode(), base.itemNumber()});
        named != m_pathNames.end() && sameText(path, kNamePath, true)) {
        value.setText(named->second);
        return true;
    }
    const Variable* found = find(base);
    const ListValue* list = found ? found->value.heldList() : nullptr;
    if (!list || !sameText(path, kCurrentLinePath, true)) return false;
    value.setInt(list->currentLine());
    return true;
}

ListValue* StandInRuntime::currentListValue() {
    Variable* found = find(m_currentList);
    return found ? found->value.heldList() : nullptr;
}

bool StandInRuntime::runDerivedCommand(const CommandRequest& request) {
    if (onCommand)
        if (const std::optional<bool> answer = onCommand(request)) return m_flag = *answer;
    if (request.number == command::kDoMethod) {
        sequences.push_back(request.parameters.empty() ? std::string() : request.parameters[0]);
        return m_flag = true;
    }
    if (request.number >= command::kFirstMessage && request.number <= command::kWorkingMessage) {
        messages.push_back(
            {request.number, request.parameters.empty() ? std::string() : request.parameters[0], request.options});
        return m_flag = request.number == command::kWorkingMessage || messageAnswer;
    }
    ListValue* list = currentListValue();
    m_flag = list && runListCommand(request, *list);
    return m_flag;
}

bool StandInRuntime::defineColumns(ListValue& list, std::string_view names) {
    list.clearColumns();
    int column = 1;
    while (!names.empty()) {
        const size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        if (list.defineColumn(column++, variable(name), {}) == 0) return false;
    }
    return true;
}

bool StandInRuntime::runListCommand(const CommandRequest& request, ListValue& list) {
    const int32_t line = lineNumber(request);
    switch (request.number) {
        case command::kDefineList:
            return request.parameters.size() > kDefinitionParameter &&
                   defineColumns(list, request.parameters[kDefinitionParameter]);
        case command::kClearList: list.dropAll(); return true;
        case command::kReplaceLine: return list.hasRow(line) && list.storeItemsToRow(*this, line) == ErrorCode::None;
        case command::kAddLine:
            return list.appendRow() == ErrorCode::None &&
                   list.storeItemsToRow(*this, list.rowCount()) == ErrorCode::None;
        case command::kInsertLine: {
            int32_t position = line;
            return list.insertRow(position) == ErrorCode::None &&
                   list.storeItemsToRow(*this, position) == ErrorCode::None;
        }
        case command::kDeleteLine: return list.hasRow(line) && list.deleteRow(line) == ErrorCode::None;
        case command::kClearLine:
            if (!list.hasRow(line)) return false;
            list.clearRow(line);
            return true;
        case command::kSetLineCount:
            return line >= 0 && line <= kMaxLineCount && list.setRowCount(line) == ErrorCode::None;
        default: return false;
    }
}

TypeDesc StandInRuntime::getItemType(const ItemRef& item) {
    const Variable* found = find(item);
    return found ? found->type : TypeDesc{};
}

void StandInRuntime::getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) {
    const Variable* found = find(item);
    if (!found) return value.setEmptyOfType(type == DataType::AsStored ? DataType::Character : type, subtype);
    value = found->value;
    if (type != DataType::AsStored) value.convertTo(type, subtype);
}

void StandInRuntime::setItemValue(const ItemRef& item, const Value& value) {
    if (Variable* found = find(item)) {
        found->value = value;
        found->value.makeOwned();
    }
}

Value* StandInRuntime::itemValuePointer(const ItemRef& item, bool /*markChanged*/) {
    Variable* found = find(item);
    return found ? &found->value : nullptr;
}

CountedString StandInRuntime::getItemName(const ItemRef& item) {
    return CountedString(itemName(item));
}

std::optional<ItemRef> StandInRuntime::findItemByName(const ItemScope& /*scope*/, std::string_view name,
                                                      NameOptions /*options*/) {
    const auto known = m_byName.find(upper(name));
    if (known == m_byName.end()) return std::nullopt;
    return ItemRef({}, known->second.first, known->second.second);
}

}  // namespace pardo::interop
