#pragma once

namespace pardo {

/// Puts every field kind into the field framework's table. Calling it again changes nothing.
void registerFieldKinds();

}  // namespace pardo
