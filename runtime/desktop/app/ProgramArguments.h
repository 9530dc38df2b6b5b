#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pardo {

/// What the runtime's command line says: its words are joined by blanks, and switches are a "/" and a letter.
/// "/W" names the working folder, "/X" (with hexadecimal digits) the window that hosts the runtime, "/B" and "/N"
/// how it sits in that window. The first words before any switch name a library. Paths begin with "/" as well, so a
/// switch is a word of its own that names no file; the slashes inside a path never count.
class ProgramArguments {
public:
    /// Whether a file or folder of that name is there.
    using FileTest = std::function<bool(const std::string&)>;
    static bool pathExists(const std::string& name);

    explicit ProgramArguments(std::string text) : m_text(std::move(text)) {}
    static ProgramArguments ofArguments(int count, const char* const* arguments);

    const std::string& text() const { return m_text; }

    /// After the first "/W" or "/w": a name in double quotes, or up to the next blank. Its case is kept.
    std::optional<std::string> folder(const FileTest& exists = pathExists) const;
    /// The hexadecimal number after "/X" in either case; nothing for none or 0.
    std::optional<uint64_t> hostWindow(const FileTest& exists = pathExists) const;
    /// "/B" in capitals: the runtime fills the host without a frame.
    bool hostWithoutFrame(const FileTest& exists = pathExists) const { return findSwitch("B", exists).has_value(); }
    /// "/N" in capitals: the runtime keeps its edges inside the host.
    bool hostWithEdge(const FileTest& exists = pathExists) const { return findSwitch("N", exists).has_value(); }

    /// The library named by the words before the first switch; with no "." in its last component the library
    /// extension is added when the name as it stands does not exist. A word that begins with "/" and another letter
    /// than those of the switches is a path.
    std::optional<std::string> libraryPath(std::string_view extension, const FileTest& exists) const;

private:
    /// Where the text after the first switch of one of these letters begins.
    std::optional<size_t> findSwitch(std::string_view letters, const FileTest& exists) const;

    std::string m_text;
};

/// "max" or "MAX" for a maximised window, else four numbers left, top, right, bottom.
struct WindowPosition {
    bool maximised = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
/// Nothing when the text names no usable place: a negative left or top, or a right or bottom before them.
std::optional<WindowPosition> parseWindowPosition(std::string_view text);

}  // namespace pardo
