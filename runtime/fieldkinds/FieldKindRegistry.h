#pragma once

namespace pardo {

/// Puts every field kind into the field framework's table and installs the factory of the fields that built-in
/// windows make. Calling it again changes nothing.
void registerFieldKinds();

}  // namespace pardo
