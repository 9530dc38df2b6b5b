#include "runtime/interop/engine/EnginePluginHost.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/desktop/clipboard/RuntimeClipboard.h"
#include "runtime/desktop/drawing/DeviceContext.h"
#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/windows/Caret.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ComponentObjectField.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/pictures/PictureDrawing.h"
#include "runtime/shell/toolbars/RuntimeToolbars.h"
#include "runtime/windows/WindowInstance.h"

#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/methods/execution/FieldRedisplay.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/widgets/help/HelpManager.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo::interop {
namespace {

constexpr int32_t kNoFileClass = -1;

/// Only a component field (type 6) is a plug-in's; an object field (type 10) speaks to its external alone.
ComponentField* currentComponentField() {
    return dynamic_cast<ComponentField*>(currentField());
}

ItemRef itemOf(int32_t group, int16_t item) {
    return ItemRef({.library = paths::notationHost().currentLibrary()}, group, item);
}

/// The fields of the open window instances that show the item, front window first.
std::vector<FieldObject*> fieldsShowing(const ItemRef& item) {
    std::vector<FieldObject*> showing;
    for (WindowInstance* window : windowInstances())
        for (FieldObject* field : window->fields())
            if (field->valueItem().sameItem(item)) showing.push_back(field);
    return showing;
}

FieldObject* firstShowing(int32_t group, int16_t item) {
    const std::vector<FieldObject*> showing = fieldsShowing(itemOf(group, item));
    return showing.empty() ? nullptr : showing.front();
}

/// A packed point: x in the low half, y in the high one.
constexpr int kHighHalf = 16;
int packedX(uint32_t point) {
    return static_cast<int16_t>(point & 0xFFFF);
}
int packedY(uint32_t point) {
    return static_cast<int16_t>(point >> kHighHalf);
}

/// Copies between the plug-in's image and one of the runtime's of the same size.
void copyPixels(const external::plugin::Image& from, platform::desktop::Image& to) {
    for (int y = 0; y < from.height; ++y)
        std::memcpy(to.row(y), from.pixels + y * (from.stride / sizeof(uint32_t)), from.width * sizeof(uint32_t));
}
void copyPixels(const platform::desktop::Image& from, external::plugin::Image& to) {
    for (int y = 0; y < to.height; ++y)
        std::memcpy(to.pixels + y * (to.stride / sizeof(uint32_t)), from.row(y), to.width * sizeof(uint32_t));
}

std::string_view textOf(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

template <size_t Size>
std::string textOf(const char (&text)[Size]) {
    return {text, ::strnlen(text, Size)};
}

}  // namespace

external::plugin::Rect16 rect16Of(const ScreenRect& rect) {
    return {static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.right),
            static_cast<int16_t>(rect.bottom)};
}

EditMenuState editMenuStateOf(const external::plugin::EditMenuBlock& block) {
    EditMenuState state;
    state.undoText = textOf(block.undoText);
    state.objectTexts[0] = textOf(block.firstObjectText);
    for (size_t text = 0; text < std::size(block.objectTexts); ++text)
        state.objectTexts[text + 1] = textOf(block.objectTexts[text].text);
    state.objectItems = block.objectTexts[0].flag != 0;
    state.objectSubmenu = block.objectTexts[1].flag != 0;
    for (size_t flag = 0; flag < EditMenuState::kCommands.size(); ++flag)
        state.setEnabled(EditMenuState::kCommands[flag], block.enabled[flag] != 0);
    return state;
}

int16_t EnginePluginHost::fieldCount(int32_t group, int16_t item) {
    return static_cast<int16_t>(fieldsShowing(itemOf(group, item)).size());
}

int32_t EnginePluginHost::kindUnderCursor() {
    const auto [window, hit] = windowManager().hitTest(windowManager().cursor());
    const NativeWindow* native = nativeWindowOf(window);
    return hit == HitCode::Client && native ? native->windowId() : 0;
}

void EnginePluginHost::menuIds(external::plugin::MenuIdsBlock& block) {
    constexpr int32_t kFileMenu = 102;
    constexpr int32_t kLibraryMenu = 104;
    const auto installedIndex = [](int32_t number) -> int64_t {
        const MenuRecord* menu = menuTable().findNumber(number);
        return menu && menu->isInstalled() ? menu->index : 0;
    };
    block.fileMenu = installedIndex(kFileMenu);
    block.libraryMenu = installedIndex(kLibraryMenu);
    block.menuBar = menuTable().barHead();
}

bool EnginePluginHost::hasLinkFormat() {
    return platform::desktop::Clipboard::has(std::string(clipboard_type::kLink));
}

std::string EnginePluginHost::dataFileName(bool fullPath) {
    const DdeLinks* links = DdeLinks::installed();
    const std::string path = links ? links->currentLibraryPath() : std::string();
    return fullPath ? path : std::filesystem::path(path).filename().string();
}

void EnginePluginHost::redisplayItem(int32_t group, int16_t item, bool allWindows) {
    const ItemScope scope{.library = paths::notationHost().currentLibrary()};
    redisplayItemFields(ItemRef(scope, group, item), allWindows);
}

void EnginePluginHost::showHelpText(std::string_view text) {
    HelpManager::instance().setText(text);
}

void EnginePluginHost::workingMessage(bool working, bool open, std::string_view text) {
    if (!working) return pardo::workingMessage().close();
    if (open) return showWorkingMessage(text, true);
    if (pardo::workingMessage().isOpen()) tickWorkingMessage();
}

std::optional<external::plugin::ItemBlock> EnginePluginHost::currentComponentItem() {
    const ComponentField* field = currentComponentField();
    if (!field) return std::nullopt;
    const ItemRef& item = field->valueItem();
    DataFileError error{};
    RecordContext& records = currentRecordContext();
    const bool inFileClass = records.fileBuffer(item, error) != nullptr;
    return external::plugin::ItemBlock{inFileClass ? records.currentRecordNumber(item) : kNoFileClass, 0,
                                       item.groupCode(), item.itemNumber()};
}

bool EnginePluginHost::acceptsEntry(int32_t group, int16_t item, bool currentField) {
    const FieldObject* field = currentField ? currentComponentField() : firstShowing(group, item);
    return field && !field->isDisabled();
}

void EnginePluginHost::setComponentValue(std::span<const uint8_t> bytes, int32_t group, int16_t item,
                                         bool currentField) {
    ComponentField* field =
        currentField ? currentComponentField() : dynamic_cast<ComponentField*>(firstShowing(group, item));
    if (!field) return;
    const ItemRef shown = field->valueItem();
    // The field tells the plug-ins of the value it gives up and the one it takes.
    field->setText(textOf(bytes), true);
    const bool accepts = !field->isDisabled();
    if (field != currentComponentField() && accepts) {
        field->storeValue(Value::ofBinary(bytes));
        field->valueChanged();
    }
    if (!accepts) return;
    for (FieldObject* other : fieldsShowing(shown))
        if (other != field) other->setText(textOf(bytes), true);
}

bool EnginePluginHost::fieldRectangles(external::plugin::RectanglesBlock& block) {
    const FieldObject* field = block.currentField ? currentComponentField() : nullptr;
    if (!block.currentField) {
        const std::vector<FieldObject*> showing = fieldsShowing(itemOf(block.group, block.item));
        if (!showing.empty()) field = showing.back();
    }
    if (!field) return false;
    block.object = rect16Of(field->rect());
    block.companion = rect16Of(field->visibleRect());
    return true;
}

void EnginePluginHost::setInPlaceActive(bool active, bool useCurrentField, int32_t& group, int16_t& item) {
    if (const ComponentField* current = currentComponentField(); useCurrentField && current) {
        group = current->valueItem().groupCode();
        item = current->valueItem().itemNumber();
    }
    const std::vector<FieldObject*> showing = fieldsShowing(itemOf(group, item));
    if (showing.empty()) return;
    if (active) {
        toolbarManager().hideAll();
        updateAllWindows();
    } else {
        toolbarManager().restoreAll();
    }
    for (FieldObject* field : showing) {
        auto* component = dynamic_cast<ComponentField*>(field);
        if (!component) continue;
        component->state().inPlaceState = active ? kActiveInPlace : 0;
        if (!active) continue;
        component->invalidate(true, false);
        destroyCaretOf(component);
    }
}

bool EnginePluginHost::convertPictureToBitmap(std::vector<uint8_t>& picture) {
    constexpr PictureKind kConverted[] = {PictureKind::Bitmap, PictureKind::Metafile, PictureKind::Dib};
    const std::optional<PictureKind> kind = pictureKind(picture);
    if (!kind || std::ranges::find(kConverted, *kind) == std::end(kConverted)) return false;
    return pardo::convertPictureToBitmap(picture);
}

void EnginePluginHost::updateEditMenu(const external::plugin::EditMenuBlock& block) {
    pardo::updateEditMenu(editMenuStateOf(block));
}

void EnginePluginHost::drawRuntimePicture(const external::plugin::DrawBlock& block) {
    auto* device = static_cast<external::plugin::Image*>(block.device);
    if (!device || !device->pixels || device->width <= 0 || device->height <= 0 || !block.data || block.size == 0)
        return;
    const std::optional<PictureKind> kind = pictureKind({block.data, block.size});
    if (!kind) return;
    if (kind != PictureKind::Dib && kind != PictureKind::Metafile && kind != PictureKind::EnhancedMetafile) return;
    platform::desktop::Image drawn(device->width, device->height);
    copyPixels(*device, drawn);
    PictureRequest request;
    request.rect = {packedX(block.leftTop), packedY(block.leftTop), packedX(block.rightBottom),
                    packedY(block.rightBottom)};
    request.block = {block.data, block.size};
    request.naturalSize = kind == PictureKind::Dib;
    bool drew = false;
    {
        // The image holds what was drawn once its context has closed.
        DeviceContext context(drawn, DeviceContext::Kind::Memory);
        drew = drawPicture(context, request);
    }
    if (drew) copyPixels(drawn, *device);
}

}  // namespace pardo::interop
