#pragma once

#include <initializer_list>
#include <string>

namespace pardo::paths::test {

/// Stored bytes written out by value.
inline std::string bytesOf(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) text += static_cast<char>(value);
    return text;
}

}  // namespace pardo::paths::test
