/*
 * Answers the foundation's questions about screen, cursor and keys, and the data files' requests
 * for settings, pictures and alerts. Both classes hold only a reference to the platform, which
 * must outlive them, and take their answers from it, the window manager or the display at the time
 * of the call. Metrics and beeps check for an open display first, so they also work before
 * start-up has opened one or when opening failed.
 */
#include "runtime/desktop/app/DesktopServices.h"

#include <cstdio>

#include "platform/desktop/Display.h"
#include "platform/desktop/MainWindow.h"
#include "runtime/desktop/app/AppPlatform.h"
#include "runtime/desktop/app/WindowProcedures.h"
#include "runtime/desktop/metafiles/MetafilePlayer.h"
#include "runtime/desktop/pictures/Picture.h"
#include "runtime/desktop/pictures/ResourceImages.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Windows1252.h"

namespace pardo {
namespace {

using platform::desktop::StandardCursor;

// Shapes without a case of their own become the arrow, so every value gives a usable cursor.
StandardCursor standardCursorOf(CursorShape shape) {
    switch (shape) {
        case CursorShape::Busy: return StandardCursor::Busy;
        case CursorShape::Waiting: return StandardCursor::ArrowBusy;
        case CursorShape::TextBeam: return StandardCursor::TextBeam;
        case CursorShape::Move: return StandardCursor::Move;
        case CursorShape::Cross: return StandardCursor::Cross;
        case CursorShape::Help: return StandardCursor::Help;
        default: return StandardCursor::Arrow;
    }
}

// The text is converted to UTF-8 first and passed as an argument, not as the format, so a percent
// sign in a message prints as it is.
void toStandardError(std::string_view text) {
    const std::string utf8 = toUtf8(text);
    std::fprintf(stderr, "%s\n", utf8.c_str());
}

}  // namespace

Desktop::Metrics DesktopServices::metrics() const {
    // Without a display the size is 0 by 0 and the double-click time is the default of Metrics;
    // the dialog units come from the platform either way.
    const platform::desktop::Size screen =
        platform::desktop::Display::isOpen() ? platform::desktop::Display::screenSize() : platform::desktop::Size{};
    return {.hasMouse = true,
            .hasColour = true,
            .screenWidth = screen.width,
            .screenHeight = screen.height,
            .dialogUnitWidth = m_platform.dialogUnits().width,
            .dialogUnitHeight = m_platform.dialogUnits().height,
            .doubleClickMilliseconds = platform::desktop::Display::isOpen()
                                           ? platform::desktop::Display::doubleClickMilliseconds()
                                           : Metrics{}.doubleClickMilliseconds};
}

void DesktopServices::beep() {
    if (platform::desktop::Display::isOpen()) platform::desktop::Display::beep();
}

bool DesktopServices::hasHostWindow() const {
    return m_platform.isHostMode();
}

bool DesktopServices::isHelpMode() const {
    return windowProcedureHost().isHelpMode();
}

bool DesktopServices::frontIsWindowInstance() const {
    const NativeWindow* front = frontWindow();
    // With no front window the answer is false.
    return front && front->windowId() == kInstanceWindowId;
}

void DesktopServices::showCursor(CursorShape shape) {
    auto* window = m_platform.mainWindow();
    // Before the main window is made and after cleanup() there is nothing to set a cursor on.
    if (!window) return;
    // The runtime's own shapes are pictures of its resources; the others are the desktop's.
    if (const ResourceImage* own = resourceImage(ResourceImageKind::Cursor, static_cast<int32_t>(shape))) {
        // When the window does not take the picture, control falls through to the desktop's cursor
        // for the same shape.
        if (window->setCursor(own->png, {own->hotSpotX, own->hotSpotY})) return;
    }
    window->setCursor(standardCursorOf(shape));
}

bool DesktopServices::isKeyDown(VirtualKey key) const {
    return windowManager().isKeyDown(static_cast<int>(key));
}

bool DesktopDataFileHost::confirm(std::string_view question) {
    toStandardError(question);
    return false;
}

void DesktopDataFileHost::alert(std::string_view message) {
    toStandardError(message);
}

bool DesktopDataFileHost::convertPictureToBitmap(MemHandle& picture) {
    // The conversion works on a copy, so a picture that cannot be converted leaves the handle's
    // bytes as they were.
    std::vector<uint8_t> block(picture.bytes().begin(), picture.bytes().end());
    // The qualifier is needed: the unqualified name would find this method, which hides the free
    // function.
    if (!pardo::convertPictureToBitmap(block)) return false;
    picture.assign(block);
    return true;
}

std::string DesktopDataFileHost::readSetting(std::string_view section, std::string_view key) {
    // Reads the same store that the platform uses for its own settings, so both see one set of
    // values.
    return m_platform.settings().read(section, key);
}

void DesktopDataFileHost::writeSetting(std::string_view section, std::string_view key, std::string_view value) {
    (void)m_platform.settings().write(section, key, value);
}

}  // namespace pardo
