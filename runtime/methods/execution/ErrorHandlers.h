#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/library/LibraryClass.h"

namespace pardo {

/// A method that handles runtime errors: its class and method number, the range of error numbers it takes (both 0
/// for every error), and whether it also takes the errors of other libraries' methods.
struct ErrorHandlerEntry {
    ClassRef owner;
    int16_t method = 0;
    int32_t lowest = 0;
    int32_t highest = 0;
    bool allLibraries = false;

    bool matches(int32_t error) const { return (lowest == 0 && highest == 0) || (lowest <= error && error <= highest); }
    bool sameHandler(const ClassRef& other, int16_t otherMethod) const {
        return owner.library == other.library && owner.number == other.number && method == otherMethod;
    }
};

/// Installed error handlers, newest first. The runtime has one global list, and a handler method has its own for
/// the handlers that it installs while it runs.
class ErrorHandlerList {
public:
    /// A highest of 0 means the lowest alone. An entry equal in every part is kept once.
    void add(const ClassRef& owner, int16_t method, int32_t lowest, int32_t highest, bool allLibraries);
    /// True when entries went.
    bool remove(const ClassRef& owner, int16_t method);
    /// Every entry of the library, or every entry when it is null.
    void removeLibrary(const Library* library);
    /// The first entry that takes the error of a method of `current`.
    std::optional<ErrorHandlerEntry> find(int32_t error, const Library* current) const;
    /// The entry after the given handler that takes the error as well.
    std::optional<ErrorHandlerEntry> findNext(int32_t error, const Library* current, const ClassRef& owner,
                                              int16_t method) const;
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    const std::vector<ErrorHandlerEntry>& entries() const { return m_entries; }
    void restore(std::vector<ErrorHandlerEntry> entries) { m_entries = std::move(entries); }

private:
    bool takes(const ErrorHandlerEntry& entry, int32_t error, const Library* current) const {
        return entry.matches(error) && (entry.owner.library == current || entry.allLibraries);
    }

    std::vector<ErrorHandlerEntry> m_entries;
};

/// A handler that runs, with the error that it handles.
struct ActiveHandler {
    ClassRef owner;
    int16_t method = 0;
    int32_t error = 0;
    std::string text;
};

/// The handlers that run now, innermost first.
class ActiveHandlerList {
public:
    /// An identical entry is not pushed twice.
    void push(const ActiveHandler& handler);
    bool isActive(const ClassRef& owner, int16_t method) const;
    /// Takes the first matching entry out and gives it.
    std::optional<ActiveHandler> pop(const ClassRef& owner, int16_t method);
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }

private:
    std::vector<ActiveHandler> m_entries;
};

ErrorHandlerList& globalErrorHandlers();
ActiveHandlerList& activeErrorHandlers();
/// The method queue looks for handlers only while this is set.
bool& errorHandlingEnabled();

/// Commands 468, 469 and 480 to 483.
void registerErrorHandlerCommands();

}  // namespace pardo
