#pragma once

namespace pardo {

/// Makes the open codes of the class operations open the class editors: 300 the file-class editor.
void registerClassEditorOpening();

}  // namespace pardo
