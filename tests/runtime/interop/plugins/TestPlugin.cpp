// A component plug-in for the tests, built twice: each module registers its own library and clipboard format and
// keeps the messages it hears, which the tests read through `seenMessages`. The messages about the fields and
// windows are kept with what their blocks say, after a "/".
#include <cstring>
#include <string>

#include "base/protocol/PluginProtocol.h"

namespace {

namespace plugin = external::plugin;

std::string g_seen;

void note(int32_t message, intptr_t library) {
    if (!g_seen.empty()) g_seen += ',';
    g_seen += std::to_string(message) + ":" + std::to_string(library);
}

void noteDetail(const std::string& detail) {
    g_seen += "/" + detail;
}

std::string textOf(const plugin::Rect16& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) + " " +
           std::to_string(rect.bottom);
}

template <class Block>
void send(plugin::RequestCallback callback, plugin::Request request, Block& block) {
    (void)callback(static_cast<int16_t>(request), &block);
}

void registerLibrary(plugin::RequestCallback callback) {
    plugin::RegisterLibraryBlock library{.component = 0, .library = TEST_PLUGIN_LIBRARY, .directPaste = 1};
    send(callback, plugin::Request::RegisterLibrary, library);
    plugin::ClipboardFormatBlock format{.library = TEST_PLUGIN_LIBRARY, .format = TEST_PLUGIN_FORMAT};
    std::strcpy(format.name, TEST_PLUGIN_NAME);
    send(callback, plugin::Request::AddClipboardFormat, format);
    plugin::ImportTypeBlock type{.library = TEST_PLUGIN_LIBRARY};
    std::memcpy(type.extension, TEST_PLUGIN_NAME, 3);
    std::strcpy(type.name, TEST_PLUGIN_NAME " drawing");
    send(callback, plugin::Request::AddImportType, type);
    // A library without a clipboard format, which the runtime drops after the scan.
    plugin::RegisterLibraryBlock formatless{.component = 0, .library = TEST_PLUGIN_LIBRARY + 100};
    send(callback, plugin::Request::RegisterLibrary, formatless);
}

/// Fills the buffer with the text and then the bytes.
void render(plugin::RequestCallback callback, plugin::PluginBuffer& buffer, std::string_view text, const uint8_t* data,
            uint32_t size) {
    plugin::ResizeBlock resize{.size = static_cast<uint32_t>(text.size() + size), .buffer = &buffer};
    send(callback, plugin::Request::ResizeBuffer, resize);
    std::memcpy(buffer.data, text.data(), text.size());
    if (size > 0) std::memcpy(buffer.data + text.size(), data, size);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* seenMessages() {
    return g_seen.c_str();
}

extern "C" __attribute__((visibility("default"))) void pluginEntry(intptr_t /*instance*/, int32_t message,
                                                                   intptr_t argument1, intptr_t argument2,
                                                                   plugin::RequestCallback callback) {
    note(message, argument1);
    switch (static_cast<plugin::Message>(message)) {
        case plugin::Message::Start: registerLibrary(callback); break;
        case plugin::Message::Copy: {
            auto& copy = *reinterpret_cast<plugin::CopyBlock*>(argument2);
            render(callback, *copy.rendered, TEST_PLUGIN_NAME ":", copy.data, copy.size);
            copy.accepted = 1;
            copy.format = TEST_PLUGIN_FORMAT;
            break;
        }
        case plugin::Message::Paste: {
            auto& paste = *reinterpret_cast<plugin::PasteBlock*>(argument2);
            if (!paste.data) break;
            render(callback, *paste.target, "", paste.data, paste.size);
            paste.accepted = 1;
            break;
        }
        case plugin::Message::Event: {
            auto& event = *reinterpret_cast<plugin::EventBlock*>(argument2);
            if (event.code == 6 && event.character == 'x') event.passOn = 0;
            // Menu commands carry their number where other events carry a window, and the field's text.
            if (event.code == 8) {
                noteDetail(std::to_string(event.window) + " " +
                           std::string(reinterpret_cast<const char*>(event.value), event.size));
                if (event.window == TEST_PLUGIN_COMMAND) event.passOn = 0;
            }
            break;
        }
        case plugin::Message::Compare: {
            auto& compare = *reinterpret_cast<plugin::CompareBlock*>(argument2);
            compare.equal = std::memcmp(compare.first, compare.second, compare.firstSize) == 0;
            break;
        }
        case plugin::Message::DrawPicture: {
            // Each library paints its picture in a colour of its own, over the whole device.
            auto& draw = *reinterpret_cast<plugin::DrawBlock*>(argument2);
            auto& device = *static_cast<plugin::Image*>(draw.device);
            for (int32_t y = 0; y < device.height; ++y)
                for (int32_t x = 0; x < device.width; ++x)
                    device.pixels[y * (device.stride / 4) + x] = 0xFF000000u + TEST_PLUGIN_LIBRARY;
            break;
        }
        case plugin::Message::PictureSize: {
            // A picture's natural size is its length across and the caller's hint down.
            auto& size = *reinterpret_cast<plugin::SizeBlock*>(argument2);
            size.width = static_cast<int16_t>(size.size);
            size.height = size.callerValue;
            break;
        }
        case plugin::Message::FieldState: {
            const auto& state = *reinterpret_cast<const plugin::StateBlock*>(argument2);
            noteDetail(std::to_string(state.attributes) + " " + std::to_string(state.state));
            break;
        }
        case plugin::Message::Activation:
            noteDetail(std::to_string(reinterpret_cast<const plugin::ActivationBlock*>(argument2)->active));
            break;
        case plugin::Message::PaintActive: {
            const auto& paint = *reinterpret_cast<const plugin::PaintActiveBlock*>(argument2);
            noteDetail(std::string(reinterpret_cast<const char*>(paint.data), paint.size) + " " + textOf(paint.rect));
            break;
        }
        default: break;
    }
}
