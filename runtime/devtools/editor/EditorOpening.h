#pragma once

namespace pardo {

/// Makes open code 200 of the class operations open the method editor.
void registerMethodEditorOpening();

}  // namespace pardo
