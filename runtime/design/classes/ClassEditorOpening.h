#pragma once

namespace pardo {

/// Makes the open codes of the class operations open the class editors: 300 the file-class editor,
/// 610 and 620 the settings and the sort editor of a report class.
void registerClassEditorOpening();

}  // namespace pardo
