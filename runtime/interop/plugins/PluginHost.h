#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/protocol/PluginProtocol.h"
#include "runtime/foundation/core/Service.h"

namespace pardo::interop {

/// What the plug-ins' requests need of the layers above interop: the current library, the fields that show an
/// item, the menus, help and the working message. The answers here are those of a runtime without those layers:
/// there is no library, no field shows anything and nothing is shown.
class PluginHost {
public:
    virtual ~PluginHost() = default;

    virtual intptr_t mainWindow() { return 0; }
    /// The current library's data file, the whole path or its last part; empty without a library.
    virtual std::string dataFileName(bool /*fullPath*/) { return {}; }
    /// Every field that shows the item shows its value again, in the top window instance or in all of them.
    virtual void redisplayItem(int32_t /*group*/, int16_t /*item*/, bool /*allWindows*/) {}
    /// The fields of the open window instances that show the item.
    virtual int16_t fieldCount(int32_t /*group*/, int16_t /*item*/) { return 0; }
    /// The object kind of the runtime window under the mouse, 0 for none.
    virtual int32_t kindUnderCursor() { return 0; }
    virtual void menuIds(external::plugin::MenuIdsBlock& /*block*/) {}
    virtual void showHelpText(std::string_view /*text*/) {}
    /// Closes the working message, opens it with the text, or brings the open one up to date.
    virtual void workingMessage(bool /*working*/, bool /*open*/, std::string_view /*text*/) {}
    /// The data item of the current field when it is a component field: the item's file class's current record
    /// (-1 without one), the data-file client's scope value, the group and the item. Nothing otherwise.
    virtual std::optional<external::plugin::ItemBlock> currentComponentItem() { return std::nullopt; }
    /// Whether the current component field (with `currentField`), else the first field that shows the item, takes
    /// entry; false when there is none.
    virtual bool acceptsEntry(int32_t /*group*/, int16_t /*item*/, bool /*currentField*/) { return false; }
    /// The bytes become the value of the current component field (with `currentField`) or of the first component
    /// field that shows the item, of its item and of the other fields that show it.
    virtual void setComponentValue(std::span<const uint8_t> /*bytes*/, int32_t /*group*/, int16_t /*item*/,
                                   bool /*currentField*/) {}
    /// The rectangles of the last field that shows the item (or of the current component field): false, leaving
    /// the block as it is, when there is none.
    virtual bool fieldRectangles(external::plugin::RectanglesBlock& /*block*/) { return false; }
    /// The fields that show the item become in-place active, the toolbars hidden meanwhile, or inactive again, the
    /// toolbars back. With `useCurrentField` the current component field names the item, which is written back.
    virtual void setInPlaceActive(bool /*active*/, bool /*useCurrentField*/, int32_t& /*group*/, int16_t& /*item*/) {}
    /// Draws a picture of the runtime's own kinds into the block's device: a DIB at its natural size from the
    /// block's top left, a metafile stretched into its rectangle. Other kinds are not drawn.
    virtual void drawRuntimePicture(const external::plugin::DrawBlock& /*block*/) {}
    /// Turns a picture of the kinds 2, 3 and 4 into a bitmap picture; false, leaving it as it is, for other pictures.
    virtual bool convertPictureToBitmap(std::vector<uint8_t>& /*picture*/) { return false; }
    /// Brings the Edit menu to the state that a plug-in gives.
    virtual void updateEditMenu(const external::plugin::EditMenuBlock& /*block*/) {}
    /// Whether the runtime's own link format is on the clipboard.
    virtual bool hasLinkFormat() { return false; }
};

inline PluginHost& pluginHost() {
    return Service<PluginHost>::get();
}

}  // namespace pardo::interop
