#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace pardo {

/// Small text operations on file names as the help files' names are written: "\" and ":" end a folder.

/// The folder (up to and including the last "\" or ":", empty when there is neither) and the name after it.
std::pair<std::string, std::string> splitPath(std::string_view path);
bool hasChar(std::string_view text, char character);
/// Adds "\" unless the path is empty or ends in "\" or ":".
std::string ensureTrailingSeparator(std::string_view path);
/// Gives a name without an extension (and without "*" or "?") the extension.
std::string defaultExtension(std::string_view name, std::string_view extension);
/// Without the characters below "!" at its end.
std::string trimTrailingControls(std::string_view text);

/// A table of at most 150 short lines of text, of up to 79 characters each.
class LineTable {
public:
    static constexpr size_t kMaxLines = 150;
    static constexpr size_t kMaxLineLength = 79;

    /// False when the table is full; a longer line is cut.
    bool add(std::string_view line);
    size_t count() const { return m_count; }
    const std::string& line(size_t index) const { return m_lines[index]; }
    void clear() { m_count = 0; }

private:
    std::string m_lines[kMaxLines];
    size_t m_count = 0;
};

}  // namespace pardo
