#pragma once

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/core/SqlReports.h"
#include "runtime/methods/compiler/KeywordUpgrade.h"
#include "runtime/methods/evaluation/EvaluationHost.h"
#include "runtime/methods/execution/ClipboardCommands.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {

class Library;

/// Registers the method engine's own command families in the command table: flow control, assignment, error
/// handlers and the engine's settings. Other subsystems register theirs the same way. Calling it again changes
/// nothing.
void registerMethodExecutionCommands();

/// A library closes: its loaded methods are read again if it opens again, and its error handlers go.
void forgetLibraryMethods(Library& library);

/// The method queue runs its instances through the engine: results take effect and errors reach their handlers.
class MethodEngineQueueHooks : public MethodQueueHooks {
public:
    void run(EventQueue& queue) override;
    void queueStarting() override;
};

/// What calculations learn from the method run: their errors become runtime errors of the running line, and sys()
/// answers from the engine.
class EngineEvaluationHost : public EvaluationHost {
public:
    void recordEvaluationError(ItemAccess& items, ErrorCode error) override;
    void noteFailedAssignment() override;
    bool systemValue(int n, Value& result) override;
    /// The application's open data files fill the slots in the order in which they were opened.
    std::string openFilePath(int slot) override;
    /// A colour that the current library's colour map holds is named by its place there.
    std::optional<int> libraryColourIndex(int32_t code) override;
    /// The lookups are the data-file aliases.
    ErrorCode lookup(std::string_view name, const Value& key, int field, Value& result) override;
    void sqlKeyword(Value& keyword) override { sqlReports().sqlKeyword(keyword); }
    void fieldListSql(uint8_t code, Bytes block, Value& result) override {
        sqlReports().fieldListSql(code, block, result);
    }
    ErrorCode sqlInfo(int n, Value& result) override { return sqlReports().sqlInfo(n, result); }
    /// The mouse functions answer from the runtime's windows.
    void dragDropInfo(int n, Value& result) override { objectDragging().mouseInformation(n, result); }
    bool mouseButtonDown(bool primary) override { return objectDragging().mouseButtonDown(primary); }
    /// The difference and the patch tell their outcome through the error items and the flag.
    void classDataDifference(Value& newRow, const Value& oldRow) override;
    void classDataPatch(Value& difference, const Value& oldRow) override;
};

/// The engine's part of what libraries ask: a library that closes, however it is closed, takes its loaded methods,
/// its error handlers, its data-file aliases and its system tables along, and a temporary class that is dropped its
/// loaded methods. Older libraries are converted when they are opened.
class EngineLibraryHost : public MethodLibraryHost {
public:
    void forgetLibrary(Library& library) override;
    void forgetTemporaryClass(Library& library, ClassNumber number) override;
    void loadSystemTables(Library& library) override;
    int dateFormatCount(const Library* library) const override;
    std::string dateFormatText(const Library* library, int number) const override;
    DataFileError convertOlderLibrary(LibraryFile& library, std::string_view name, const Folder& folder,
                                      const LibraryOpenOptions& options) override;
    bool isConvertingLibrary() const override;
};

/// What the runtime holds for as long as methods can run: the engine's commands in the table and its run of the
/// method queue, installed in the shell's queue for the object's life.
class MethodExecutionServices {
public:
    MethodExecutionServices();
    MethodExecutionServices(const MethodExecutionServices&) = delete;
    MethodExecutionServices& operator=(const MethodExecutionServices&) = delete;
    ~MethodExecutionServices() = default;

private:
    MethodEngineQueueHooks m_hooks;
    Service<MethodQueueHooks>::Scope m_installed{m_hooks};
    EngineEvaluationHost m_evaluation;
    Service<EvaluationHost>::Scope m_evaluationInstalled{m_evaluation};
    EngineLibraryHost m_library;
    Service<LibraryHost>::Scope m_libraryInstalled{m_library};
    PendingMethodClipboard m_methodClipboard;
    Service<MethodClipboard>::Scope m_methodClipboardInstalled{m_methodClipboard};
};

}  // namespace pardo
