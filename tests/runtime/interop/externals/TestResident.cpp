// A resident module for the runtime's tests: it keeps the messages it was sent, a window message with its value, and
// takes the wheel's turns towards the user.
#include <cstdint>
#include <cstring>
#include <string>

#include "kesbase/bridge/CallbackGlue.h"

namespace {

std::string s_messages;

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t residentEntry(void* block, void* statusWord, int16_t message,
                                                                        void* /*perEntry*/, intptr_t /*mainWindow*/,
                                                                        intptr_t /*frontWindow*/, intptr_t /*instance*/,
                                                                        RuntimeCallback /*cb*/) {
    if (!s_messages.empty()) s_messages += ',';
    s_messages += std::to_string(message);
    if (!block || !statusWord) s_messages += '!';
    if (block && message >= static_cast<int16_t>(external::WindowMessage::Close)) {
        external::WindowMessageBlock window{};
        std::memcpy(&window, block, sizeof window);
        s_messages += ':' + std::to_string(static_cast<int32_t>(window.value));
        if (message == static_cast<int16_t>(external::WindowMessage::Wheel) && static_cast<int32_t>(window.value) < 0)
            std::memcpy(statusWord, &window.value, sizeof window.value);
    }
    return message == static_cast<int16_t>(external::Message::Execute) ? 1 : 0;
}

/// For the tests: the messages so far, comma-separated.
extern "C" __attribute__((visibility("default"))) const char* residentMessages() {
    return s_messages.c_str();
}

/// For the tests: forgets the messages, so that each test hears only its own.
extern "C" __attribute__((visibility("default"))) void residentForget() {
    s_messages.clear();
}
