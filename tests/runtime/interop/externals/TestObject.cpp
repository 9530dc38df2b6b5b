// An object external for the runtime's tests: its first row is its entry. It keeps the messages it was sent.
#include <cstring>
#include <string>

#include "kesbase/bridge/CallbackGlue.h"

namespace {

std::string s_messages;

/// The first message of an object field; below it lie the messages of the registry's own calls.
constexpr int16_t kFirstFieldMessage = 100;
constexpr int16_t kKeyMessage = 101;
constexpr int32_t kAskedCursor = 5;

void note(const std::string& text) {
    if (!s_messages.empty()) s_messages += ',';
    s_messages += text;
}

/// A field's message: notes what the record and ops 55, 64 and 66 tell of the field, and asks for a cursor.
void fieldMessage(int16_t message, unsigned char* record, RuntimeCallback cb) {
    namespace layout = external::object_record;
    unsigned char format[256] = {};
    const bool noFormat = cb(static_cast<int32_t>(external::Op::GetFormatFromObjectPtr),
                             reinterpret_cast<intptr_t>(record), reinterpret_cast<intptr_t>(format), 0, 0, 0) != 0;
    int32_t attributes = 0;
    const int16_t attributesAnswer =
        cb(static_cast<int32_t>(external::Op::GetExtAreaAttributes), reinterpret_cast<intptr_t>(record),
           reinterpret_cast<intptr_t>(&attributes), 0, 0, 0);
    std::string text = std::to_string(message) + " " +
                       std::string(reinterpret_cast<const char*>(record + layout::kName), record[layout::kNameLength]);
    text += noFormat ? " -" : " " + std::string(reinterpret_cast<const char*>(format + 1), format[0]);
    text += " " + (attributesAnswer == 0 ? std::to_string(attributes) : std::string("?"));
    if (message == kKeyMessage) {
        unsigned char key[2] = {};
        char name[81] = {};
        cb(static_cast<int32_t>(external::Op::GetExtKey), reinterpret_cast<intptr_t>(key),
           reinterpret_cast<intptr_t>(name), 0, 0, 0);
        text += " " + std::string(name);
    }
    note(text);
    std::memcpy(record + layout::kCursor, &kAskedCursor, sizeof kAskedCursor);
}

}  // namespace

/// Message 0 answers 0, so that the object stays loaded; others tell the message and whether a per-entry word came.
/// A field's messages find its record through the word.
extern "C" __attribute__((visibility("default"))) int16_t Thing(int16_t message, void* perEntry,
                                                                intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                intptr_t /*instance*/, RuntimeCallback cb) {
    unsigned char* record = nullptr;
    if (perEntry) std::memcpy(&record, perEntry, sizeof record);
    if (message >= kFirstFieldMessage && record) {
        fieldMessage(message, record, cb);
        return 0;
    }
    note(std::to_string(message));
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
