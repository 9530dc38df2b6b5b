#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

/// One form of the clipboard's content, named by its MIME type. "text/plain" holds UTF-8.
struct ClipboardItem {
    std::string mimeType;
    std::vector<uint8_t> bytes;
};

/// The desktop's clipboard, shared with other programs on X. Needs an open display; main thread only.
class Clipboard {
public:
    /// Replaces the content by the items, all forms of one content.
    static void set(const std::vector<ClipboardItem>& items);
    static void clear();
    /// The bytes of one form; nothing when the clipboard does not offer it.
    [[nodiscard]] static std::optional<std::vector<uint8_t>> get(const std::string& mimeType);
    [[nodiscard]] static bool has(const std::string& mimeType);
    [[nodiscard]] static std::vector<std::string> mimeTypes();
};

}  // namespace platform::desktop
