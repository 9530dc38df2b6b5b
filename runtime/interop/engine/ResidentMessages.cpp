#include "runtime/interop/engine/ResidentMessages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "base/protocol/ExternalProtocol.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/notation/NotationHost.h"

namespace pardo::interop {
namespace {

using external::WindowMessage;

struct HeardMessage {
    MessageKind kind;
    WindowMessage number;
};

/// The desktop's messages that resident routines hear, by the numbers that externals know them by.
constexpr HeardMessage kHeardMessages[] = {
    {MessageKind::Close, WindowMessage::Close},
    {MessageKind::Moved, WindowMessage::Moved},
    {MessageKind::Sized, WindowMessage::Sized},
    {MessageKind::NcActivate, WindowMessage::CaptionActive},
    {MessageKind::SetFocus, WindowMessage::SetFocus},
    {MessageKind::KillFocus, WindowMessage::KillFocus},
    {MessageKind::SysCommand, WindowMessage::SystemCommand},
    {MessageKind::KeyDown, WindowMessage::KeyDown},
    {MessageKind::KeyUp, WindowMessage::KeyUp},
    {MessageKind::SysKeyDown, WindowMessage::SystemKeyDown},
    {MessageKind::SysKeyUp, WindowMessage::SystemKeyUp},
    {MessageKind::Char, WindowMessage::Char},
    {MessageKind::Wheel, WindowMessage::Wheel},
    {MessageKind::Timer, WindowMessage::Timer},
    {MessageKind::MouseMove, WindowMessage::MouseMove},
    {MessageKind::LeftDown, WindowMessage::LeftDown},
    {MessageKind::LeftUp, WindowMessage::LeftUp},
    {MessageKind::LeftDoubleClick, WindowMessage::LeftDoubleClick},
    {MessageKind::RightDown, WindowMessage::RightDown},
    {MessageKind::RightUp, WindowMessage::RightUp},
    {MessageKind::RightDoubleClick, WindowMessage::RightDoubleClick},
    {MessageKind::Paint, WindowMessage::Paint},
};

std::optional<WindowMessage> numberOf(MessageKind kind) {
    const auto* heard = std::ranges::find(kHeardMessages, kind, &HeardMessage::kind);
    if (heard == std::end(kHeardMessages)) return std::nullopt;
    return heard->number;
}

}  // namespace

bool& externalsLoaded() {
    static bool loaded = false;
    return loaded;
}

bool broadcastToResident(int16_t message, void* block) {
    bool anyCalled = false;
    const ItemScope scope{.library = paths::notationHost().currentLibrary()};
    const int16_t called = dllRegistry().broadcast(static_cast<external::Message>(message), block, scope, anyCalled);
    if (!anyCalled) externalsLoaded() = false;
    return called != 0;
}

bool ResidentMessageHook::takeMessage(const Message& message) {
    if (!externalsLoaded()) return false;
    const std::optional<WindowMessage> number = numberOf(message.kind);
    if (!number) return false;
    const external::WindowMessageBlock described{
        .window = message.window == kMainWindow ? static_cast<uint32_t>(external::kMainWindow) : message.window,
        .value = message.value,
        .data = message.data,
        .x = message.point.x,
        .y = message.point.y,
        .modifiers = message.modifiers,
    };
    std::array<unsigned char, external::kResidentBlockSize> block{};
    std::memcpy(block.data(), &described, sizeof described);
    residentStatusWord() = 0;
    broadcastToResident(static_cast<int16_t>(*number), block.data());
    return std::exchange(residentStatusWord(), 0) != 0;
}

}  // namespace pardo::interop
