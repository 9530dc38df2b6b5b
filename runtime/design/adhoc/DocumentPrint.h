#pragma once

namespace pardo {

class ClassEditorFrame;

/// Prints the frame's report where the user chooses in the destination window (7192). Closed without a choice,
/// the window prints nothing.
void askDocumentDestination(ClassEditorFrame& frame);

}  // namespace pardo
