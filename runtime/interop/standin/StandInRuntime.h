#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/interop/ExternalModule.h"
#include "runtime/interop/InteropHost.h"

namespace pardo::interop {

/// A runtime small enough to test externals with: variables by name on real foundation values and lists, and the
/// commands that the callback runs for lists (261 to 268, 278), messages (140 to 143) and method calls (40), which
/// it carries out or records. While it lives it is the installed record context, item names and interop host.
class StandInRuntime final : public InteropHost, public ItemAccess, public ItemNames {
public:
    /// What a message or working-message command was asked to show.
    struct Message {
        int command = 0;
        std::string text;
        std::array<bool, CommandRequest::kOptionCount> options{};
    };

    StandInRuntime();
    StandInRuntime(const StandInRuntime&) = delete;
    StandInRuntime& operator=(const StandInRuntime&) = delete;
    ~StandInRuntime() override;

    /// A variable of that name, made on first use; names compare without case.
    ItemRef variable(std::string_view name, TypeDesc type = {});
    Value& value(std::string_view name);
    /// A list variable whose columns are bound to the named variables, made on first use.
    ListValue& list(std::string_view name, const std::vector<std::string>& columns = {});
    ItemRef listItem(std::string_view name) { return variable(name, {DataType::List, 0, 0}); }

    /// Calls the module's entry with message 1 for the command of that row, the parameters given as values and,
    /// where one is named, as the variable that the caller passed. The command's status and result fields are kept
    /// in `commandStatus` and `commandResult`, which start empty.
    int16_t runCommand(ExternalModule& module, int16_t row, std::vector<ValueParameters::Parameter> parameters);
    /// Calls it as a function; the result is what the external wrote into field 202.
    Value runFunction(ExternalModule& module, int16_t row, std::vector<ValueParameters::Parameter> parameters);
    /// A parameter that passes the named variable.
    ValueParameters::Parameter passVariable(std::string_view name);
    /// A format as notation reaches it: "$clib.$formats.<format>.$objs.<i>" is field i, whose "$name" is the field's
    /// name, and "$clib.$formats.<format>.<name>" holds the field's value.
    void defineFormat(std::string_view format, const std::vector<std::string>& fields);

    Value commandStatus;  ///< field 200 of the last command
    Value commandResult;  ///< field 202 of the last command
    std::vector<Message> messages;
    std::vector<std::string> sequences;  ///< the texts of command 40
    bool messageAnswer = true;           ///< the flag that the message commands leave
    /// Asked first for every command; an answer takes the place of the stand-in's own handling.
    std::function<std::optional<bool>(const CommandRequest&)> onCommand;
    /// Plays the user of property pages: changes the sheet and answers whether the user confirmed. Without one,
    /// sheets cannot be shown.
    std::function<bool(external::PropertySheet&)> onPropertySheet;
    /// What help was asked for: the file, the command and its data, separated by "|".
    std::vector<std::string> helpRequests;
    bool traceCalls = false;
    std::vector<std::string> traceLines;

    // InteropHost
    ItemAccess& items() override { return *this; }
    std::optional<ItemRef> findItem(const ItemScope& scope, std::string_view name) override;
    std::string itemName(const ItemRef& item) override;
    bool runDerivedCommand(const CommandRequest& request) override;
    bool flag() override { return m_flag; }
    ItemRef currentList() override { return m_currentList; }
    void setCurrentList(const ItemRef& list) override { m_currentList = list; }
    bool readPath(const ItemRef& base, std::string_view path, Value& value) override;
    bool tracesExternalCalls() override { return traceCalls; }
    void addTraceLine(std::string_view line) override { traceLines.emplace_back(line); }
    bool showHelp(std::string_view file, uint32_t command, std::string_view data) override {
        helpRequests.push_back(std::string(file) + "|" + std::to_string(command) + "|" + std::string(data));
        return true;
    }
    bool showPropertySheet(external::PropertySheet& sheet) override {
        return onPropertySheet && onPropertySheet(sheet);
    }

    // ItemAccess
    TypeDesc getItemType(const ItemRef& item) override;
    void getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) override;
    void setItemValue(const ItemRef& item, const Value& value) override;
    Value* itemValuePointer(const ItemRef& item, bool markChanged) override;

    // ItemNames
    CountedString getItemName(const ItemRef& item) override;
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions options) override;
    /// The stand-in's items belong to no library, which is as good as an open one.
    bool isOpenLibrary(const Library* library) override { return library == nullptr; }

private:
    struct Variable {
        std::string name;
        TypeDesc type;
        Value value;
    };
    using Key = std::pair<int32_t, int16_t>;

    Variable* find(const ItemRef& item);
    ListValue* currentListValue();
    bool runListCommand(const CommandRequest& request, ListValue& list);
    bool defineColumns(ListValue& list, std::string_view names);

    std::map<Key, Variable> m_variables;
    std::map<std::string, Key> m_byName;     ///< upper-cased names
    std::map<Key, std::string> m_pathNames;  ///< what "$name" below an item gives
    int16_t m_nextItem = 1;
    ItemRef m_currentList;
    bool m_flag = false;
    Service<ItemAccess>::Scope m_itemsScope;
    Service<ItemNames>::Scope m_namesScope;
    Service<InteropHost>::Scope m_hostScope;
};

}  // namespace pardo::interop
