#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/foundation/system/Desktop.h"
#include "runtime/interop/plugins/PluginHost.h"
#include "runtime/interop/plugins/PluginManager.h"

namespace pardo::interop {
namespace {

namespace plugin = external::plugin;
using plugin::Request;

constexpr int16_t kDone = 1;
constexpr int16_t kRefused = 0;

template <class Block>
Block& blockOf(void* block) {
    return *static_cast<Block*>(block);
}

std::string textOf(const char* text, size_t limit) {
    return {text, ::strnlen(text, limit)};
}

void copyText(char* destination, std::string_view text) {
    const size_t length = std::min<size_t>(text.size(), plugin::kLongestText);
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

bool resizeBuffer(plugin::ResizeBlock& request) {
    plugin::PluginBuffer* buffer = request.buffer;
    if (!buffer || request.size == 0) {
        request.size = 0;
        return false;
    }
    void* grown = std::realloc(buffer->block, sizeof(uint32_t) + request.size);
    if (!grown) {
        request.size = 0;
        return false;
    }
    buffer->block = static_cast<plugin::MemoryBlock*>(grown);
    buffer->block->length = request.size;
    buffer->size = request.size;
    buffer->data = buffer->block->bytes;
    return true;
}

void copyMemory(const plugin::CopyMemoryBlock& request) {
    if (!request.source || !request.destination || request.count <= 0) return;
    const uint8_t* from = request.source + request.sourceOffset;
    uint8_t* to = request.destination + request.destinationOffset;
    if (from == to) return;
    // Both directions are safe for overlapping ranges; the flag only says which the plug-in wanted.
    std::memmove(to, from, static_cast<size_t>(request.count));
}

void compareMemory(plugin::CompareMemoryBlock& request) {
    request.answer = 0;
    if (!request.source || !request.destination || request.count <= 0) return;
    const int result = std::memcmp(request.source + request.sourceOffset,
                                   request.destination + request.destinationOffset, static_cast<size_t>(request.count));
    request.answer = static_cast<int16_t>(result < 0 ? -1 : result > 0 ? 1 : 0);
}

void fillMemory(const plugin::FillMemoryBlock& request) {
    if (!request.base || request.count <= 0) return;
    std::memset(request.base + request.offset, request.fill, static_cast<size_t>(request.count));
}

/// The offset of the first byte that is (or with the flag is not) the value, the count when there is none; a
/// negative count scans backwards from the byte before the offset.
void scanMemory(plugin::ScanMemoryBlock& request) {
    request.answer = request.count;
    if (!request.base || request.count == 0) return;
    const uint8_t* base = request.base + request.offset;
    const bool forward = request.count > 0;
    const int32_t steps = forward ? request.count : -request.count;
    for (int32_t step = 0; step < steps; ++step) {
        const int32_t offset = forward ? step : -step - 1;
        if ((base[offset] == request.value) != (request.notEqual != 0)) {
            request.answer = offset;
            return;
        }
    }
}

/// The plug-in's block is C-allocated: the bitmap replaces it in a block of the same kind.
void convertPicture(const plugin::PictureBlock& request) {
    plugin::MemoryBlock** handle = request.picture;
    if (!handle || !*handle) return;
    const plugin::MemoryBlock* block = *handle;
    std::vector<uint8_t> picture(block->bytes, block->bytes + block->length);
    if (!pluginHost().convertPictureToBitmap(picture)) return;
    auto* converted = static_cast<plugin::MemoryBlock*>(std::realloc(*handle, sizeof(uint32_t) + picture.size()));
    if (!converted) return;
    converted->length = static_cast<uint32_t>(picture.size());
    std::memcpy(converted->bytes, picture.data(), picture.size());
    *handle = converted;
}

}  // namespace

int16_t PluginManager::handlePluginRequest(int16_t request, void* block) {
    if (request < plugin::kFirstRequest || request > plugin::kLastRequest || !block) return kRefused;
    switch (static_cast<Request>(request)) {
        case Request::RegisterLibrary: registerLibrary(blockOf<plugin::RegisterLibraryBlock>(block)); break;
        case Request::AddClipboardFormat: {
            const auto& format = blockOf<plugin::ClipboardFormatBlock>(block);
            ComponentLibrary* library = findLibrary(format.library, format.component);
            if (library) library->addClipboardFormat(format.format, textOf(format.name, plugin::kLongestFormatName));
            break;
        }
        case Request::AddImportType: {
            const auto& type = blockOf<plugin::ImportTypeBlock>(block);
            if (ComponentLibrary* library = findLibrary(type.library, type.component))
                library->importTypes.push_back(
                    {textOf(type.extension, plugin::kExtensionLength), textOf(type.name, plugin::kTypeNameLength)});
            break;
        }
        case Request::DrawPicture: pluginHost().drawRuntimePicture(blockOf<plugin::DrawBlock>(block)); break;
        case Request::PictureToBitmap: convertPicture(blockOf<plugin::PictureBlock>(block)); break;
        case Request::EditMenu: pluginHost().updateEditMenu(blockOf<plugin::EditMenuBlock>(block)); break;
        case Request::ResizeBuffer: return resizeBuffer(blockOf<plugin::ResizeBlock>(block)) ? kDone : kRefused;
        case Request::PrinterName: copyText(blockOf<plugin::TextBlock>(block).text, desktop().printerName()); break;
        case Request::DataFileName: {
            auto& text = blockOf<plugin::TextBlock>(block);
            copyText(text.text, pluginHost().dataFileName(text.fullPath != 0));
            break;
        }
        case Request::RedisplayItem: {
            const auto& item = blockOf<plugin::RedisplayBlock>(block);
            pluginHost().redisplayItem(item.group, item.item, item.allWindows != 0);
            break;
        }
        case Request::OptionalEvents: {
            const auto& events = blockOf<plugin::OptionalEventsBlock>(block);
            if (ComponentLibrary* library = findLibrary(events.library, events.component)) {
                library->optionalEvents = events.enabled != 0;
                for (int position = 0; events.flags && position < plugin::kOptionalEventCount; ++position)
                    library->optionalEventFlags[position] = events.flags[position] != 0;
            }
            break;
        }
        case Request::CopyMemory: copyMemory(blockOf<plugin::CopyMemoryBlock>(block)); break;
        case Request::CompareMemory: compareMemory(blockOf<plugin::CompareMemoryBlock>(block)); break;
        case Request::FillMemory: fillMemory(blockOf<plugin::FillMemoryBlock>(block)); break;
        case Request::ScanMemory: scanMemory(blockOf<plugin::ScanMemoryBlock>(block)); break;
        case Request::FieldCount: {
            auto& item = blockOf<plugin::FieldCountBlock>(block);
            item.count = pluginHost().fieldCount(item.group, item.item);
            break;
        }
        case Request::KindUnderCursor: blockOf<plugin::ItemBlock>(block).group = pluginHost().kindUnderCursor(); break;
        case Request::MenuIds: pluginHost().menuIds(blockOf<plugin::MenuIdsBlock>(block)); break;
        case Request::HelpText: {
            const auto& help = blockOf<plugin::HelpTextBlock>(block);
            if (help.text) pluginHost().showHelpText(textOf(help.text, plugin::kLongestText));
            break;
        }
        case Request::WorkingMessage: {
            const auto& working = blockOf<plugin::WorkingMessageBlock>(block);
            pluginHost().workingMessage(working.working != 0, working.open != 0,
                                        working.text ? textOf(working.text, plugin::kLongestText) : std::string());
            break;
        }
        case Request::CurrentFieldItem: {
            const std::optional<plugin::ItemBlock> current = pluginHost().currentComponentItem();
            blockOf<plugin::ItemBlock>(block) = current.value_or(plugin::ItemBlock{});
            break;
        }
        case Request::CurrentComponentItem: {
            const std::optional<plugin::ItemBlock> current = pluginHost().currentComponentItem();
            auto& item = blockOf<plugin::FieldItemBlock>(block);
            item.group = current ? current->group : 0;
            item.item = current ? current->item : int16_t(0);
            break;
        }
        case Request::SetComponentValue: {
            const auto& value = blockOf<plugin::ComponentValueBlock>(block);
            if (value.data && value.size >= 0)
                pluginHost().setComponentValue({value.data, static_cast<size_t>(value.size)}, value.group, value.item,
                                               value.currentField != 0);
            break;
        }
        case Request::AcceptsEntry: {
            auto& entry = blockOf<plugin::EntryBlock>(block);
            entry.accepts = pluginHost().acceptsEntry(entry.group, entry.item, entry.currentField != 0) ? 1 : 0;
            break;
        }
        case Request::InPlaceActive: {
            auto& place = blockOf<plugin::InPlaceBlock>(block);
            m_inPlaceActive = place.active != 0;
            // The block is packed: its item reference is handed over in aligned copies and written back.
            int32_t group = place.group;
            int16_t item = place.item;
            pluginHost().setInPlaceActive(m_inPlaceActive, place.useCurrentField != 0, group, item);
            place.group = group;
            place.item = item;
            break;
        }
        case Request::FieldRectangles:
            (void)pluginHost().fieldRectangles(blockOf<plugin::RectanglesBlock>(block));
            break;
        default: break;  // requests that this runtime has nothing to answer with
    }
    return kDone;
}

}  // namespace pardo::interop
