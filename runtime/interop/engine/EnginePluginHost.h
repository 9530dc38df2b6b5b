#pragma once

#include "base/protocol/ExternalProtocol.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/interop/plugins/PluginHost.h"
#include "runtime/widgets/menus/EditMenu.h"

namespace pardo::interop {

/// A component field's in-place state while its plug-in keeps it active in place.
inline constexpr uint8_t kActiveInPlace = 2;

/// A screen rectangle as the plug-ins' blocks carry it.
external::plugin::Rect16 rect16Of(const ScreenRect& rect);

/// The Edit menu's state that a plug-in's block describes.
EditMenuState editMenuStateOf(const external::plugin::EditMenuBlock& block);

/// The running program's answers to the plug-ins' requests: the current library's file, the fields that show an
/// item, help texts and the working message.
class EnginePluginHost final : public PluginHost {
public:
    intptr_t mainWindow() override { return ::external::kMainWindow; }
    int16_t fieldCount(int32_t group, int16_t item) override;
    /// The kind of the runtime window whose client area the mouse is over, which its window id tells: 700 for a
    /// window instance, a built-in window's template number.
    int32_t kindUnderCursor() override;
    /// Menus are told by their place in the runtime's menu table.
    void menuIds(external::plugin::MenuIdsBlock& block) override;
    bool hasLinkFormat() override;
    std::string dataFileName(bool fullPath) override;
    void redisplayItem(int32_t group, int16_t item, bool allWindows) override;
    void showHelpText(std::string_view text) override;
    void workingMessage(bool working, bool open, std::string_view text) override;
    /// Component fields are the fields of item kind 10 in the open window instances.
    std::optional<external::plugin::ItemBlock> currentComponentItem() override;
    bool acceptsEntry(int32_t group, int16_t item, bool currentField) override;
    void setComponentValue(std::span<const uint8_t> bytes, int32_t group, int16_t item, bool currentField) override;
    bool fieldRectangles(external::plugin::RectanglesBlock& block) override;
    void setInPlaceActive(bool active, bool useCurrentField, int32_t& group, int16_t& item) override;
    void drawRuntimePicture(const external::plugin::DrawBlock& block) override;
    bool convertPictureToBitmap(std::vector<uint8_t>& picture) override;
    void updateEditMenu(const external::plugin::EditMenuBlock& block) override;

private:
    Service<PluginHost>::Scope m_scope{*this};
};

}  // namespace pardo::interop
