#pragma once

#include <string>

namespace pardo {

/// The page of docs/ that lists the commands of the method language, made from the export of their syntax.
std::string languageDocument();

}  // namespace pardo
