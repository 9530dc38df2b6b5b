#include "runtime/interop/engine/ObjectFieldCalls.h"

#include <algorithm>
#include <cstring>

#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/InteropHost.h"
#include "runtime/interop/plugins/PluginManager.h"

namespace pardo::interop {
namespace {

namespace record = external::object_record;

template <class T>
void put(ObjectFieldCalls::Record& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T get(const ObjectFieldCalls::Record& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void putText(ObjectFieldCalls::Record& bytes, size_t lengthOffset, std::string_view text) {
    text = text.substr(0, record::kMaxText);
    bytes[lengthOffset] = static_cast<unsigned char>(text.size());
    std::memcpy(bytes.data() + lengthOffset + 1, text.data(), text.size());
}

/// The record as the field is now, with the message that the call brings.
void fill(ObjectFieldCalls::Record& bytes, ComponentObjectField& field, ComponentMessage message) {
    const ComponentState& state = field.state();
    bytes.fill(0);
    put<int64_t>(bytes, record::kWindow, static_cast<int64_t>(state.window));
    put<int32_t>(bytes, record::kFieldNumber, field.fieldNumber());
    putText(bytes, record::kNameLength, state.name);
    putText(bytes, record::kFormatLength, state.format);
    put<uintptr_t>(bytes, record::kField, reinterpret_cast<uintptr_t>(&field));
    put<int32_t>(bytes, record::kMessage, static_cast<int32_t>(message));
    put<int32_t>(bytes, record::kCursor, state.cursorIndex);
    bytes[record::kDrawn] = state.firstAnswer;
    bytes[record::kSecondAnswer] = state.secondAnswer;
}

/// What the external answered in the record.
void readBack(const ObjectFieldCalls::Record& bytes, ComponentState& state) {
    state.cursorIndex = get<int32_t>(bytes, record::kCursor);
    state.firstAnswer = bytes[record::kDrawn];
    state.secondAnswer = bytes[record::kSecondAnswer];
}

}  // namespace

int32_t ObjectFieldCalls::callComponent(ComponentObjectField& field, ComponentMessage message) {
    ComponentState& state = field.state();
    if (message == ComponentMessage::Key) recordExternalKey(KeyDesc::fromKeyCode(state.key));
    Record& bytes = recordOf(field);
    fill(bytes, field, message);
    const int16_t answer =
        callObjectField(state.library, static_cast<int32_t>(message), bytes.data(), interopHost().scope());
    readBack(bytes, state);
    return answer;
}

void ObjectFieldCalls::stateChanged(const ComponentObjectField& field, bool shownAndEnabled) {
    if (PluginManager* plugins = PluginManager::installed())
        plugins->pluginFieldStateChanged(static_cast<uint32_t>(field.attributes().foreground), shownAndEnabled);
}

ObjectFieldCalls::Record& ObjectFieldCalls::recordOf(ComponentObjectField& field) {
    dropStale();
    const auto kept = std::ranges::find(m_records, static_cast<ScreenObject*>(&field),
                                        [](const Kept& entry) { return entry.field.get(); });
    if (kept != m_records.end()) return *kept->record;
    return *m_records.emplace_back(Handle<ScreenObject>(field), std::make_unique<Record>()).record;
}

void ObjectFieldCalls::dropStale() {
    std::erase_if(m_records, [](const Kept& entry) { return !entry.field; });
}

const ObjectFieldCalls::Kept* ObjectFieldCalls::keptOf(const unsigned char* bytes) const {
    const auto kept = std::ranges::find(m_records, bytes, [](const Kept& entry) { return entry.record->data(); });
    return kept != m_records.end() && kept->field ? &*kept : nullptr;
}

bool ObjectFieldCalls::isLiveRecord(const unsigned char* bytes) const {
    return keptOf(bytes) != nullptr;
}

std::optional<int32_t> ObjectFieldCalls::attributeWord(const unsigned char* bytes) const {
    namespace attribute = external::area_attribute;
    const Kept* kept = keptOf(bytes);
    if (!kept) return std::nullopt;
    const ScreenObject& field = *kept->field.get();
    return (field.isShown() ? attribute::kShown : 0) | (field.isDisabled() ? 0 : attribute::kEnabled) |
           (field.hasFocus() ? attribute::kFocused : 0) | (field.hasFrame() ? attribute::kFramed : 0);
}

}  // namespace pardo::interop
