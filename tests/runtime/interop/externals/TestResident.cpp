// A resident module for the runtime's tests: it keeps the messages it was sent, a window message with its value, takes
// the wheel's turns towards the user and asks to be unloaded at a timer. Its quiet routine only listens.
#include <cstdint>
#include <cstring>
#include <string>

#include "kesbase/bridge/CallbackGlue.h"

namespace {

std::string s_messages;
std::string s_quiet;

void record(std::string& messages, int16_t message) {
    if (!messages.empty()) messages += ',';
    messages += std::to_string(message);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int16_t residentEntry(void* block, void* statusWord, int16_t message,
                                                                        void* /*perEntry*/, intptr_t /*mainWindow*/,
                                                                        intptr_t /*frontWindow*/, intptr_t /*instance*/,
                                                                        RuntimeCallback cb) {
    record(s_messages, message);
    if (!block || !statusWord) s_messages += '!';
    if (block && message >= static_cast<int16_t>(external::WindowMessage::Close)) {
        external::WindowMessageBlock window{};
        std::memcpy(&window, block, sizeof window);
        s_messages += ':' + std::to_string(static_cast<int32_t>(window.value));
        if (message == static_cast<int16_t>(external::WindowMessage::Wheel) && static_cast<int32_t>(window.value) < 0)
            std::memcpy(statusWord, &window.value, sizeof window.value);
        if (message == static_cast<int16_t>(external::WindowMessage::Timer)) UnloadHandler(cb);
    }
    return message == static_cast<int16_t>(external::Message::Execute) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int16_t quietEntry(void* /*block*/, void* /*statusWord*/,
                                                                     int16_t message, void* /*perEntry*/,
                                                                     intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                     intptr_t /*instance*/, RuntimeCallback /*cb*/) {
    record(s_quiet, message);
    return 0;
}

/// For the tests: the messages so far, comma-separated.
extern "C" __attribute__((visibility("default"))) const char* residentMessages() {
    return s_messages.c_str();
}

/// For the tests: the messages that the quiet routine heard, comma-separated.
extern "C" __attribute__((visibility("default"))) const char* quietMessages() {
    return s_quiet.c_str();
}

/// For the tests: forgets the messages, so that each test hears only its own.
extern "C" __attribute__((visibility("default"))) void residentForget() {
    s_messages.clear();
    s_quiet.clear();
}
