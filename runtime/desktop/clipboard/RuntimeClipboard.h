#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/Clipboard.h"
#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// The kinds of data that the runtime puts on the desktop's clipboard and takes from it.
enum class ClipboardKind : int {
    SearchLines = 4,  ///< lines of a search class, as packed class data
    Text = 16,        ///< the runtime's characters; UTF-8 "text/plain" on the clipboard
    RichText = 17,    ///< the runtime's rich text
    Picture = 18,     ///< a picture block
    Sequence = 20,
    Field = 21,  ///< and any other number
};

/// The runtime's own forms on the clipboard.
namespace clipboard_type {
inline constexpr std::string_view kText = "text/plain";
inline constexpr std::string_view kRichText = "application/x-quelvane-rich-text";
inline constexpr std::string_view kSequence = "application/x-quelvane-sequence";
inline constexpr std::string_view kField = "application/x-quelvane-field";
inline constexpr std::string_view kSearchLines = "application/x-quelvane-search-lines";
inline constexpr std::string_view kLink = "application/x-quelvane-link";
inline constexpr std::string_view kMetafile = "application/x-quelvane-metafile";
inline constexpr std::string_view kBmp = "image/bmp";
inline constexpr std::string_view kPng = "image/png";
}  // namespace clipboard_type

/// The error of every clipboard failure.
inline constexpr int kClipboardFailed = 1043;

/// Availability codes that are no clipboard format.
inline constexpr uint32_t kOleObjectAvailable = 0xFF0000;
inline constexpr uint32_t kPluginFormatAvailable = 0xFF1000;

/// The clipboard forms of component plug-ins: a picture of a plug-in's kind goes out as its plug-in renders it,
/// and a plug-in that finds its data on the clipboard makes the picture that comes in. The answers here are those
/// of a runtime without plug-ins.
class PluginClipboard {
public:
    virtual ~PluginClipboard() = default;
    /// The form that the picture's plug-in puts on the clipboard, empty when it placed the data itself; nothing
    /// when none renders it.
    virtual std::optional<platform::desktop::ClipboardItem> renderPicture(Bytes /*picture*/) { return std::nullopt; }
    /// The picture that a plug-in makes of its data on the clipboard; nothing when no plug-in's data is there, or
    /// the plug-in refuses it.
    virtual std::optional<std::vector<uint8_t>> pastePicture() { return std::nullopt; }
    /// Whether the data of some plug-in is on the clipboard.
    virtual bool pluginFormatAvailable() { return false; }
    /// The same for the paste test, which passes over the plug-ins that ask not to be asked by it.
    virtual bool pluginPasteAvailable() { return false; }
};

/// What the runtime puts on the clipboard at once, and what it reads back. Items put between openClipboardForWrite()
/// and closeClipboard() form one content. Needs an open display; main thread only.
class RuntimeClipboard {
public:
    /// Line ends become those of the desktop on the way out, and the runtime's on the way in, unless `keepLineEnds`.
    explicit RuntimeClipboard(bool keepLineEnds = false) : m_keepLineEnds(keepLineEnds) {}

    void openClipboardForWrite() { m_items.clear(); }
    /// 0, or kClipboardFailed for a picture that cannot go out.
    [[nodiscard]] int putOnClipboard(int kind, Bytes block, bool plain = false);
    /// Hands the content to the desktop.
    void closeClipboard();

    /// Nothing when the clipboard holds no usable data of that kind.
    std::optional<std::vector<uint8_t>> getFromClipboard(int kind) const;
    /// Whether the clipboard offers a platform format (a number below 0xFF0000) or the other codes.
    bool isFormatAvailable(uint32_t code) const;

    /// The runtime's CR line ends against the desktop's LF, and its characters against UTF-8.
    static std::string textOut(std::string_view runtimeText, bool keepLineEnds);
    static std::string textIn(std::string_view utf8, bool keepLineEnds);

private:
    int putPicture(Bytes block);

    bool m_keepLineEnds;
    std::vector<platform::desktop::ClipboardItem> m_items;
};

}  // namespace pardo
