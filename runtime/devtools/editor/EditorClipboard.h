#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace pardo {

/// The forms in which the method editor puts methods and lines on the clipboard: the class data of the copied
/// methods, a class whose method 0 holds the copied lines, and the lines' text joined by CR LF.
enum class EditorFormat : uint8_t { Methods = 5, Lines = 20, Text = 16 };

/// Replaces the clipboard's content by the forms, all of one content.
void putOnClipboard(const std::vector<std::pair<EditorFormat, std::vector<uint8_t>>>& forms);
/// Whether the clipboard holds that form.
bool isOnClipboard(EditorFormat format);

/// Nothing when the clipboard does not hold that form; text comes with the runtime's line ends.
std::optional<std::vector<uint8_t>> takeFromClipboard(EditorFormat format);

}  // namespace pardo
