#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class Library;
class MenuRef;

/// One line of the trace log, and the class and item it refers to when it names one (item 0: the class itself;
/// no library: the line names nothing).
struct TraceLine {
    std::string text;
    std::string detail;
    Library* library = nullptr;
    ClassNumber classNumber = 0;
    int32_t item = 0;
};

/// What the built-in windows ask of the development tools: the debugger's mode, its watch list, the trace log and its
/// window. The default is a runtime without them: no debugger, nothing watched, and trace lines kept in a list that
/// nothing shows.
class DevTools {
public:
    virtual ~DevTools() = default;

    /// The debugger runs and methods show their variables for inspection.
    virtual bool isDebugMode() const { return false; }

    /// The items that the debugger watches, in its order.
    virtual std::vector<ItemRef> watchList() const { return {}; }
    /// The watch window's item menu: the debugger's settings of the item follow the menu's own entries.
    virtual void addWatchEntries(MenuRef& /*menu*/, const ItemRef& /*item*/) {}
    /// An entry that addWatchEntries added was chosen; false for any other command.
    virtual bool runWatchEntry(int32_t /*command*/, const ItemRef& /*item*/) { return false; }

    /// Shows a value in the debugger's display of values: its title, the value as text and the item it is of.
    virtual void showValue(std::string_view /*title*/, std::string_view /*text*/, const ItemRef& /*item*/) {}

    /// Calls of externals are written to the trace log.
    virtual bool tracesExternalCalls() const { return false; }
    virtual void addTraceLine(std::string_view text, std::string_view detail) {
        m_lines.push_back({std::string(text), std::string(detail)});
    }
    /// A line that refers to class `classNumber` of `library` and, when not 0, to its field or variable `item`.
    virtual void addItemTraceLine(Library& library, ClassNumber classNumber, int32_t item, std::string_view text) {
        m_lines.push_back({std::string(text), {}, &library, classNumber, item});
    }
    /// Shows the trace log's window (window 1944).
    virtual void openTraceLog() {}
    virtual const std::vector<TraceLine>& traceLines() const { return m_lines; }
    virtual void clearTraceLog() { m_lines.clear(); }

private:
    std::vector<TraceLine> m_lines;
};

inline DevTools& devTools() {
    return Service<DevTools>::get();
}

}  // namespace pardo
