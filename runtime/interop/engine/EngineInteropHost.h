#pragma once

#include "runtime/interop/InteropHost.h"

namespace pardo::interop {

/// The interop host of the running program: names and values through the method engine's record context, calculation
/// text through its tokenizer and evaluator, the flag of its commands and the user's break.
class EngineInteropHost final : public InteropHost {
public:
    std::optional<ItemRef> findItem(const ItemScope& scope, std::string_view name) override;
    /// Runs the command's handler with a line made of the texts and options of the request.
    bool runCommand(const CommandRequest& request) override;
    bool flag() override;
    /// The application's current list, which the list commands work on.
    ItemRef currentList() override;
    void setCurrentList(const ItemRef& list) override;
    bool evaluate(std::string_view calculation, Value& result) override;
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
