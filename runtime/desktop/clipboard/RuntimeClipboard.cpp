/*
 * Turns the runtime's text, rich text, pictures and other blocks into typed items for the
 * desktop's clipboard, and back. Writing collects items in m_items: opening empties the list, a
 * put converts its block and appends to it, and closing hands the whole list over in one call.
 * Reading keeps no state of its own; it asks the desktop anew and undoes the conversion that the
 * put made for that kind. Pictures of foreign kinds go out through the PluginClipboard service,
 * which is also asked first when a picture comes in.
 */
#include "runtime/desktop/clipboard/RuntimeClipboard.h"

#include "runtime/desktop/pictures/ImageConversion.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/pictures/PixelMap.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

using platform::desktop::Clipboard;
using platform::desktop::ClipboardItem;

constexpr char kReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr size_t kLengthPrefix = sizeof(uint32_t);

/// The platform's numbers of the standard formats that callers test for.
namespace format {
constexpr uint32_t kText = 1, kBitmap = 2, kMetafile = 3, kDib = 8, kEnhancedMetafile = 14;
/// The registered formats of the runtime, in the order the platform layer registers them.
constexpr uint32_t kFirstRegistered = 0xC000;
constexpr uint32_t kRichText = kFirstRegistered, kSequence = kFirstRegistered + 1, kField = kFirstRegistered + 2,
                   kLink = kFirstRegistered + 3;
}  // namespace format

// Numbers without a case of their own share the field type, so data put under kind 99 is read back
// under 21 as well. Pictures must be handled before this is called, since they have no single type
// and would come out as a field here.
std::string_view typeOfKind(int kind) {
    switch (static_cast<ClipboardKind>(kind)) {
        case ClipboardKind::Text: return clipboard_type::kText;
        case ClipboardKind::RichText: return clipboard_type::kRichText;
        case ClipboardKind::Sequence: return clipboard_type::kSequence;
        case ClipboardKind::SearchLines: return clipboard_type::kSearchLines;
        default: return clipboard_type::kField;
    }
}

std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

ClipboardItem item(std::string_view type, std::vector<uint8_t> bytes) {
    return {std::string(type), std::move(bytes)};
}

std::optional<std::vector<uint8_t>> offered(std::string_view type) {
    return Clipboard::get(std::string(type));
}

/// A DIB first as it is, for the runtime and programs that read BMP, and as PNG for the others.
std::optional<std::vector<uint8_t>> pictureFromClipboard() {
    // A form that is offered but does not parse is no failure: the search goes on to the next one.
    // DIBs are packed again under the runtime's own picture header.
    if (const auto bmp = offered(clipboard_type::kBmp)) {
        if (const auto dib = Dib::readFile(*bmp)) return makePicture(PictureKind::Dib, dib->packed());
    }
    if (const auto png = offered(clipboard_type::kPng)) {
        if (const auto image = platform::desktop::Image::decode(*png)) {
            if (const auto dib = dibOfImage(*image)) return makePicture(PictureKind::Dib, dib->packed());
        }
    }
    // The item is a whole picture block, header included, because putPicture() sends it unchanged.
    // Its kind is still tested, as the bytes come from the desktop and need not be a picture.
    if (auto metafile = offered(clipboard_type::kMetafile)) {
        const auto kind = pictureKind(*metafile);
        if (kind == PictureKind::Metafile || kind == PictureKind::EnhancedMetafile) return metafile;
    }
    return std::nullopt;
}

}  // namespace

// The text ends at its first zero character; without one, find() gives npos and substr() takes it
// all. Replacing single bytes after the conversion is sound because UTF-8 uses no byte below 0x80
// inside a longer sequence.
std::string RuntimeClipboard::textOut(std::string_view runtimeText, bool keepLineEnds) {
    std::string text = toUtf8(runtimeText.substr(0, runtimeText.find('\0')));
    if (!keepLineEnds) {
        for (char& character : text) {
            if (character == kReturn) character = kLineFeed;
        }
    }
    return text;
}

// Accepts both LF and CR LF as a line end: "a\r\nb\nc" becomes "a\rb\rc". As on the way out, a
// zero character ends the text.
std::string RuntimeClipboard::textIn(std::string_view utf8, bool keepLineEnds) {
    const std::string text = fromUtf8(utf8.substr(0, utf8.find('\0')));
    if (keepLineEnds) return text;
    std::string converted;
    converted.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        // The CR of a pair is dropped and the LF after it then becomes the CR; without this a CR
        // LF would give two line ends. A CR that stands alone, or last in the text, is kept.
        if (text[at] == kReturn && at + 1 < text.size() && text[at + 1] == kLineFeed) continue;
        converted += text[at] == kLineFeed ? kReturn : text[at];
    }
    return converted;
}

// Appends to the pending content only; the desktop receives these items in closeClipboard(). A
// kind that is put twice adds a second item and does not replace the first.
int RuntimeClipboard::putOnClipboard(int kind, Bytes block, bool /*plain*/) {
    switch (static_cast<ClipboardKind>(kind)) {
        case ClipboardKind::Text:
            m_items.push_back(item(clipboard_type::kText, bytesOf(textOut(asText(block), m_keepLineEnds))));
            return 0;
        case ClipboardKind::RichText: {
            // The block goes out behind its own length, four bytes little-endian: 5 bytes of rich
            // text make an item of 9 that starts 05 00 00 00. getFromClipboard() relies on this
            // prefix to find the end of the text.
            std::vector<uint8_t> bytes(kLengthPrefix + block.size());
            storeLittle<uint32_t>(bytes, 0, static_cast<uint32_t>(block.size()));
            copyBytes(block, MutableBytes(bytes).subspan(kLengthPrefix));
            m_items.push_back(item(clipboard_type::kRichText, std::move(bytes)));
            return 0;
        }
        case ClipboardKind::Picture: return putPicture(block);
        default: m_items.push_back(item(typeOfKind(kind), {block.begin(), block.end()})); return 0;
    }
}

// Takes one of three ways: a plug-in renders a foreign kind, a metafile goes out as the block it
// is, and bitmap kinds are turned into a DIB first. A block whose kind is not recognised matches
// none of them, leaves `dib` empty and fails.
int RuntimeClipboard::putPicture(Bytes block) {
    const auto kind = pictureKind(block);
    if (kind && !isRuntimePictureKind(*kind)) {
        auto rendered = Service<PluginClipboard>::get().renderPicture(block);
        if (!rendered) return kClipboardFailed;
        // An empty type means that the plug-in has placed its data itself, so there is nothing to
        // add, yet the put has succeeded.
        if (!rendered->mimeType.empty()) m_items.push_back(std::move(*rendered));
        return 0;
    }
    if (kind == PictureKind::Metafile || kind == PictureKind::EnhancedMetafile) {
        m_items.push_back(item(clipboard_type::kMetafile, {block.begin(), block.end()}));
        return 0;
    }
    std::optional<Dib> dib;
    if (kind == PictureKind::Dib) dib = Dib::read(pictureData(block));
    if (kind == PictureKind::Bitmap) dib = Dib::fromBitmap(pictureData(block));
    if (kind == PictureKind::PixelMap) dib = pixelMapToDib(pictureData(block));
    if (!dib) return kClipboardFailed;
    // The same picture is offered twice, so that a program can take whichever form it reads.
    // pictureFromClipboard() tries them in this order too.
    m_items.push_back(item(clipboard_type::kBmp, dib->file()));
    m_items.push_back(item(clipboard_type::kPng, imageOfDib(*dib).encode(platform::desktop::ImageFormat::Png)));
    return 0;
}

// With nothing collected, for example after a picture that failed, the desktop's clipboard is not
// set at all and so is not emptied either. Clearing the list afterwards makes a second call do
// nothing.
void RuntimeClipboard::closeClipboard() {
    if (!m_items.empty()) Clipboard::set(m_items);
    m_items.clear();
}

std::optional<std::vector<uint8_t>> RuntimeClipboard::getFromClipboard(int kind) const {
    switch (static_cast<ClipboardKind>(kind)) {
        case ClipboardKind::Picture:
            // Plug-ins come first, so their own data wins over a BMP or PNG that lies beside it on
            // the clipboard.
            if (auto picture = Service<PluginClipboard>::get().pastePicture()) return picture;
            return pictureFromClipboard();
        case ClipboardKind::Text: {
            const auto text = offered(clipboard_type::kText);
            if (!text) return std::nullopt;
            // Empty text on the clipboard gives an empty vector, which callers can tell from the
            // missing text above.
            return bytesOf(textIn(asText(*text), m_keepLineEnds));
        }
        case ClipboardKind::RichText: {
            const auto bytes = offered(clipboard_type::kRichText);
            // The size test must come before the length is read, and it also keeps the subtraction
            // below from wrapping around.
            if (!bytes || bytes->size() < kLengthPrefix) return std::nullopt;
            const uint32_t length = loadLittle<uint32_t>(*bytes, 0);
            // A prefix that claims more than the item holds is refused: with 9 bytes, a length of
            // 5 passes and 6 does not. Bytes beyond a shorter length are left out.
            if (length > bytes->size() - kLengthPrefix) return std::nullopt;
            return std::vector<uint8_t>(bytes->begin() + kLengthPrefix, bytes->begin() + kLengthPrefix + length);
        }
        default: return offered(typeOfKind(kind));
    }
}

// Looks only at which types are offered and decodes nothing, so a true answer does not promise
// that getFromClipboard() can read the data.
bool RuntimeClipboard::isFormatAvailable(uint32_t code) const {
    const auto has = [](std::string_view type) { return Clipboard::has(std::string(type)); };
    switch (code) {
        case format::kText: return has(clipboard_type::kText);
        // Bitmap and DIB get the same answer, since either request is served from the BMP or the
        // PNG form.
        case format::kBitmap:
        case format::kDib: return has(clipboard_type::kBmp) || has(clipboard_type::kPng);
        case format::kMetafile:
        case format::kEnhancedMetafile: return has(clipboard_type::kMetafile);
        case format::kRichText: return has(clipboard_type::kRichText);
        case format::kSequence: return has(clipboard_type::kSequence);
        case format::kField: return has(clipboard_type::kField);
        case format::kLink: return has(clipboard_type::kLink);
        case kPluginFormatAvailable: return Service<PluginClipboard>::get().pluginFormatAvailable();
        // No embedded objects can be pasted here.
        case kOleObjectAvailable:
        default: return false;
    }
}

}  // namespace pardo
