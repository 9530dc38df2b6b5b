#pragma once

namespace pardo {

/// Registers the class commands of methods with the command table: create, rename, describe, duplicate and delete a
/// class, open and close its design (380 to 387), open its method design (394), write it back (420), forget it
/// (427), make a library current (429) and the two output commands (484, 485). Calling it again changes nothing.
void registerClassCommands();

}  // namespace pardo
