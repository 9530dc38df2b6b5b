#pragma once

#include <cstdint>
#include <memory>

namespace pardo {

class ClassEditorFrame;
class TempLibraryFile;
enum class DestinationCode : int32_t;

/// Prints the frame's report where the user chooses in the destination window (7192). Closed without a choice,
/// the window prints nothing.
void askDocumentDestination(ClassEditorFrame& frame);
/// The same for a document that no frame shows: the request owns it, and closes it once it printed or was let go.
void askDocumentDestination(std::unique_ptr<TempLibraryFile> document);
/// The document's file classes take their records from the current data file, as they are named now.
void refreshDataContext(TempLibraryFile& document);
/// The destination that the application's report commands chose.
DestinationCode currentReportDestination();
/// Runs the document's report to the destination; an error is shown. 0 or the error.
int16_t printDocument(TempLibraryFile& document, DestinationCode destination);

}  // namespace pardo
