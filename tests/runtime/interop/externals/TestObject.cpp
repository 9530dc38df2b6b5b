// An object external for the runtime's tests: its first row is its entry. It keeps the messages it was sent.
#include <string>

#include "kesbase/bridge/CallbackGlue.h"

namespace {

std::string s_messages;

}  // namespace

/// Message 0 answers 0, so that the object stays loaded; others tell the message and whether a per-entry word came.
extern "C" __attribute__((visibility("default"))) int16_t Thing(int16_t message, void* perEntry,
                                                                intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                intptr_t /*instance*/, RuntimeCallback /*cb*/) {
    if (!s_messages.empty()) s_messages += ',';
    s_messages += std::to_string(message);
    if (message == static_cast<int16_t>(external::Message::Initialise)) return 0;
    return static_cast<int16_t>(message * 100 + (perEntry ? 1 : 0));
}

/// For the tests: the messages so far, comma-separated.
extern "C" __attribute__((visibility("default"))) const char* thingMessages() {
    return s_messages.c_str();
}

/// For the tests: forgets the messages so far. The module may stay mapped after it is unloaded (the C++ runtime can
/// keep it), so a test that counts messages starts from here.
extern "C" __attribute__((visibility("default"))) void thingForgetMessages() {
    s_messages.clear();
}
