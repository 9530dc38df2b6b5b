#pragma once

#include <span>
#include <string>
#include <string_view>

#include "runtime/library/LibraryClass.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {

class DataFileHandle;
class Library;

/// The listing of a class's variables: each with its number, name, type and initial value. False when it could not
/// be printed or was cancelled; an error with a message has been shown, also when the class could not be read.
bool listVariables(OutputRuntime& output, DestinationCode code, const ClassRef& owner);

/// The listing of a file class: its fields with their types, lengths, index flags and descriptions; its indexes
/// with the fields they are made of; the file classes it is connected to; and how long its records are and how
/// large a file of the expected number of them grows.
bool listFileClass(OutputRuntime& output, DestinationCode code, const ClassRef& owner);

/// The listing of a data file: a line for each class stored in it with its counts and sizes, then the blocks of
/// the file, of its classes and free. An error with a message has been shown when it could not be printed.
bool listDataFile(OutputRuntime& output, DestinationCode code, DataFileHandle& file);

/// The listing of a library: a line for each class, the kinds in their order, with its kind, dates and size, then the
/// blocks of the library, of its classes and free. An error with a message has been shown when it could not be printed.
bool listLibrary(OutputRuntime& output, DestinationCode code, Library& library);

/// A count line of a text with "$" for the count: from its first "=" on it stands at that "="'s column, so that the
/// counts of several such lines stand in line.
std::string countLine(TextId text, uint32_t count);

/// The lines of a list as a listing under the caller's title, `title` or, when that is 0, `titleOverride`.
bool listListLines(OutputRuntime& output, DestinationCode code, TextId title, std::string_view titleOverride,
                   std::span<const std::string> lines);

}  // namespace pardo
