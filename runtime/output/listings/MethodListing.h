#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/library/LibraryClass.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {

class MethodList;

/// Prints methods of a class into a listing job: each under a heading of its number and name, its lines indented by
/// their blocks, and after a line that breaks the block structure the message saying why. The job counts those
/// messages, so that a listing of several methods can end with their total.
class MethodPrinter {
public:
    MethodPrinter(ListingJob& job, const ClassRef& owner) : m_job(job), m_owner(owner) {}

    /// Prints the method of the list's current row; `withHeading` off prints its lines two columns further in, as
    /// inside another listing. False when the listing was cancelled.
    bool printMethod(MethodList& methods, bool withHeading);
    int errorCount() const { return m_errors; }
    /// A blank line, then how many of those messages were printed.
    bool printErrorTotal();

private:
    bool printHeading(int number, std::string_view name);
    /// A line of code at its indentation; on the printer a line wider than the page is cut into several.
    bool printCodeLine(int column, std::string_view text);
    bool printAt(int column, std::string_view text);
    bool printFault(int16_t message);

    ListingJob& m_job;
    ClassRef m_owner;
    int m_errors = 0;
};

/// The listing of a class's methods on a destination: every method, or only those whose numbers are chosen, then the
/// count of lines that break the block structure. False when it could not be printed or was cancelled; an error
/// with a message has been shown.
bool listMethods(OutputRuntime& output, DestinationCode code, const ClassRef& owner,
                 std::optional<std::span<const int>> chosen = std::nullopt);

}  // namespace pardo
