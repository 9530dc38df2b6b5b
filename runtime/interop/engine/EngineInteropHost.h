#pragma once

#include "runtime/interop/InteropHost.h"

namespace pardo::interop {

/// The interop host of the running program: names and values through the method engine's record context, calculation
/// text through its tokenizer and evaluator, the flag of its commands and the user's break.
class EngineInteropHost final : public InteropHost {
public:
    /// The innermost entry call's, else the running method's, else the current library's.
    ItemScope scope() override;
    std::optional<ItemRef> findItem(const ItemScope& scope, std::string_view name) override;
    /// The path continues the base's notation object (one is made for a plain variable or field) and is resolved
    /// through in the innermost call's scope; a path that does not resolve completely reads and writes nothing.
    bool readPath(const ItemRef& base, std::string_view path, Value& value) override;
    bool writePath(const ItemRef& base, std::string_view path, const Value& value) override;
    intptr_t mainWindow() override;
    /// The desktop id of the runtime's active window.
    intptr_t frontWindow() override;
    /// Lets the interface take its waiting messages without the break setting; a break seen meanwhile is left
    /// pending for the method engine.
    bool runPendingEvents() override;
    /// Runs the command's handler with a line made of the texts and options of the request.
    bool runDerivedCommand(const CommandRequest& request) override;
    bool flag() override;
    /// The application's current list, which the list commands work on.
    ItemRef currentList() override;
    void setCurrentList(const ItemRef& list) override;
    bool evaluate(std::string_view calculation, Value& result) override;
    bool evaluateIn(const ItemScope& scope, std::string_view calculation, Value& result) override;
    bool userBroke() override;
    /// Only an open working message counts.
    void addWorking(int count) override;
    /// As the development tools say: their trace log.
    bool tracesExternalCalls() override;
    void addTraceLine(std::string_view line) override;
    /// In the library of the running method, else the current one; the method runs before the entry goes on.
    int16_t runMethodText(std::string_view text, std::string& message) override;
    /// As window 16600, modal.
    bool showPropertySheet(external::PropertySheet& sheet) override;
    bool showHelp(std::string_view file, uint32_t command, std::string_view data) override;
    /// Over the open window instances, front first, and their fields.
    bool describeWindowObject(WindowObjectQuery& query) override;
    /// The output layer's printer, when there is one.
    bool printerSettings(std::vector<uint8_t>& block) override;
    /// The selected cursor of the runtime's SQL.
    bool mapThroughSqlCursor(std::string& text, bool outbound) override;
};

}  // namespace pardo::interop
