#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/protocol/HostServices.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"

namespace pardo::interop {

/// A 4GL command that a callback service runs on the external's behalf: its number, its parameter texts and the
/// check boxes of its options.
struct CommandRequest {
    static constexpr size_t kOptionCount = 4;

    int number = 0;
    std::vector<std::string> parameters;
    std::array<bool, kOptionCount> options{};
};

/// What op 46 asks of a window instance, and what the host tells of it and of one of its items.
struct WindowObjectQuery {
    // In.
    std::string library;    ///< upper case; empty for any library
    std::string className;  ///< empty for the first window instance
    bool countItems = false;
    int32_t field = 0;          ///< a field number, above 1000 an identifier + 1000
    bool objectRecord = false;  ///< an object field's value is the address of its record
    // Out.
    int32_t itemCount = 0;
    std::optional<ItemRef> dataName;
    std::string name;
    int16_t kind = 0;
    std::array<int16_t, 4> defined{};  ///< left, top, width, height
    int32_t value = 0;
    std::array<int32_t, 4> shown{};  ///< left, top, right, bottom
    int32_t textColour = 0;
    int32_t background = 0;
    int32_t frameColour = 0;
    int16_t fontSize = 0;
};

/// What the externals' callback needs of the layers above the foundation: the record context and the scope of the
/// running method, commands run by number, the current list, notation paths and the user's break. The runtime
/// implements it over the method engine, the notation and the shell; tests install a stand-in. Each default answers
/// as a runtime without those layers: nothing is found and no command runs.
class InteropHost {
public:
    virtual ~InteropHost() = default;

    /// The record context in which items are read and written.
    virtual ItemAccess& items() { return currentItems(); }
    /// The scope of the running method.
    virtual ItemScope scope() { return {}; }
    /// A variable or field by its name, or a notation path.
    virtual std::optional<ItemRef> findItem(const ItemScope& scope, std::string_view name) {
        return itemNames().findItemByName(scope, name, {});
    }
    virtual std::string itemName(const ItemRef& item) { return std::string(itemNames().getItemName(item).view()); }

    /// Runs the command in the running method's context; answers the flag that it leaves.
    virtual bool runDerivedCommand(const CommandRequest& /*request*/) { return false; }
    /// The flag of the last command.
    virtual bool flag() { return false; }

    /// The item of the list that list commands work on.
    virtual ItemRef currentList() { return {}; }
    virtual void setCurrentList(const ItemRef& /*list*/) {}

    /// The value at a notation path below `base`; false when the path does not resolve completely.
    virtual bool readPath(const ItemRef& /*base*/, std::string_view /*path*/, Value& /*value*/) { return false; }
    /// Stores into the item at the path; false when there is none.
    virtual bool writePath(const ItemRef& /*base*/, std::string_view /*path*/, const Value& /*value*/) { return false; }

    /// Evaluates calculation text in the running method's context; false when it does not compile.
    virtual bool evaluate(std::string_view /*calculation*/, Value& result) {
        result.setText("");
        return false;
    }
    /// The same in the scope given, whatever runs.
    virtual bool evaluateIn(const ItemScope& /*scope*/, std::string_view /*calculation*/, Value& result) {
        result.setText("");
        return false;
    }

    /// The desktop window ids that entries receive: the main window and the front window, 0 for none.
    virtual intptr_t mainWindow() { return 0; }
    virtual intptr_t frontWindow() { return 0; }

    virtual bool userBroke() { return false; }
    /// Lets the interface run pending events; true when the user broke off meanwhile.
    virtual bool runPendingEvents() { return false; }
    /// The working message's counter.
    virtual void addWorking(int /*count*/) {}

    /// Whether calls of externals are traced, and where their lines go: the trace log.
    virtual bool tracesExternalCalls() { return false; }
    virtual void addTraceLine(std::string_view /*line*/) {}

    /// Compiles method text as a method of a class of its own and runs it to its end: 0 when it ran, -2 when it
    /// ended in an error, which has been shown; -1, with the compiler's message, when it did not compile.
    virtual int16_t runMethodText(std::string_view /*text*/, std::string& /*message*/) { return kMethodTextRefused; }
    static constexpr int16_t kMethodTextRan = 0;
    static constexpr int16_t kMethodTextRefused = -1;
    static constexpr int16_t kMethodTextFailed = -2;

    /// Hands the help viewer of the named help file a command and its data; false when there is no help to show.
    virtual bool showHelp(std::string_view /*file*/, uint32_t /*command*/, std::string_view /*data*/) { return false; }

    /// Finds the window instance, front first, and answers the query; false when there is none or, for an item,
    /// when it has no such field.
    virtual bool describeWindowObject(WindowObjectQuery& /*query*/) { return false; }

    /// A copy of the current printer's settings; false without a printer.
    virtual bool printerSettings(std::vector<uint8_t>& /*block*/) { return false; }

    /// Converts the text in place through the current SQL cursor's outbound map, or its inbound one; each leaves the
    /// text as it is while it is not loaded. False, with the text untouched, when there is no current cursor.
    virtual bool mapThroughSqlCursor(std::string& /*text*/, bool /*outbound*/) { return false; }

    /// Shows an external's property pages as a modal window; true when the user confirmed them.
    virtual bool showPropertySheet(external::PropertySheet& /*sheet*/) { return false; }
};

inline InteropHost& interopHost() {
    return Service<InteropHost>::get();
}

}  // namespace pardo::interop
