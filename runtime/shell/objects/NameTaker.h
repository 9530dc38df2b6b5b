#pragma once

#include <string_view>

namespace pardo {

/// A window that makes something of a name that a window of names (the catalog) sends it, rather than having the
/// name typed into its current text field.
class NameTaker {
public:
    virtual ~NameTaker() = default;
    /// False when the window did nothing with the name.
    virtual bool takeName(std::string_view name) = 0;
};

}  // namespace pardo
