/*
 * Connects component fields with their object externals and with the component plug-ins. A call to
 * an external fills the field's record, passes its bytes and copies the answers back into the
 * field's state. The records are kept with handles to their fields, so a record's address leads
 * back to the field for as long as it lives. Value changes, events and state changes go to the
 * installed plug-in manager instead, and are dropped when there is none.
 */
#include "runtime/interop/engine/ObjectFieldCalls.h"

#include <algorithm>
#include <cstring>

#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/InteropHost.h"
#include "runtime/interop/engine/EnginePluginHost.h"
#include "runtime/interop/plugins/PluginManager.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/UiEvent.h"

namespace pardo::interop {
namespace {

namespace record = external::object_record;

// Copies byte by byte because a record offset need not be aligned for T. The callers name T
// explicitly, since it fixes how many bytes are written; the offset plus that size must stay
// inside the record.
template <class T>
void put(ObjectFieldRecord& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T get(const ObjectFieldRecord& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Writes a length byte and then the characters, with no end mark: "Tom" becomes 3, T, o, m. Longer
// text is cut to kMaxText, which must itself fit the one length byte.
void putText(ObjectFieldRecord& bytes, size_t lengthOffset, std::string_view text) {
    text = text.substr(0, record::kMaxText);
    bytes[lengthOffset] = static_cast<unsigned char>(text.size());
    std::memcpy(bytes.data() + lengthOffset + 1, text.data(), text.size());
}

/// The record as the field is now, with the message that the call brings.
void fill(ObjectFieldRecord& bytes, ComponentObjectField& field, ComponentMessage message) {
    const ComponentState& state = field.state();
    // Clearing first keeps the tail of a longer name or format from an earlier call out of the
    // record.
    bytes.fill(0);
    put<int64_t>(bytes, record::kWindow, static_cast<int64_t>(state.window));
    put<int32_t>(bytes, record::kFieldNumber, field.fieldNumber());
    putText(bytes, record::kNameLength, state.name);
    putText(bytes, record::kFormatLength, state.format);
    // The address is information for the external; the lookups in this class go by the address of
    // the record, not by this entry.
    put<uintptr_t>(bytes, record::kField, reinterpret_cast<uintptr_t>(&field));
    put<int32_t>(bytes, record::kMessage, static_cast<int32_t>(message));
    // The cursor and the two answers go both ways: the external sees the present values, and those
    // it leaves unchanged come back the same.
    put<int32_t>(bytes, record::kCursor, state.cursorIndex);
    bytes[record::kDrawn] = state.firstAnswer;
    bytes[record::kSecondAnswer] = state.secondAnswer;
}

/// What the external answered in the record.
void readBack(const ObjectFieldRecord& bytes, ComponentState& state) {
    // Only these three entries are taken over. Anything else the external writes is lost when the
    // next call fills the record.
    state.cursorIndex = get<int32_t>(bytes, record::kCursor);
    state.firstAnswer = bytes[record::kDrawn];
    state.secondAnswer = bytes[record::kSecondAnswer];
}

// Borrows the text without copying, so the text must outlive the span.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

/// A packed point: x in the low half, y in the high one.
int32_t packed(ScreenPoint point) {
    constexpr int kHighHalf = 16;
    // The cast to 16 bits stops a negative x from spreading its sign into y's half: x = -1 and y =
    // 2 give 0x0002FFFF. Coordinates beyond 16 bits lose their upper bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(point.x)) |
                                static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << kHighHalf);
}

void describeKey(KeyCode key, RuntimeEvent& out) {
    out.noVirtualKey = !key.isSpecialKey();
    out.character = static_cast<uint8_t>(key.character());
    out.virtualKey = static_cast<int16_t>(key.virtualKey());
    out.shift = key.hasShift();
    out.control = key.hasControl();
    out.alternate = key.hasAlt();
}

/// A pointer event that the window of a field active in place takes outside its frame.
bool outsideActiveFrame(const ComponentObjectField& field, const AppEvent& event) {
    const NativeWindow* window = event.window();
    // Presses in other windows, or while the field is not active in place, do not count as
    // outside.
    if (field.state().inPlaceState != kActiveInPlace || !window || window != field.nativeWindow()) return false;
    const bool clientPoint = event.code() == AppEventCode::Press;
    // A Press point is relative to its window and is converted to the main client area, in which
    // the frame is compared; the other pointer event's point is used as it comes.
    const ScreenPoint point = clientPoint ? window->toMainClient(event.point()) : event.point();
    return !window->getFrameRect().contains(point);
}

/// The event as the plug-ins' translation takes it: input events of the application, the others by their
/// user-interface code. Nothing for other events.
std::optional<RuntimeEvent> runtimeEventOf(const ComponentObjectField& field, const Event& event) {
    RuntimeEvent out;
    const NativeWindow* window = field.nativeWindow();
    out.window = window ? static_cast<int32_t>(window->handle()) : 0;
    if (event.kind() == EventKind::Application) {
        // The cast relies on the kind: an event of the Application kind must be an AppEvent.
        const auto& input = static_cast<const AppEvent&>(event);
        out.eventClass = RuntimeEvent::kInputClass;
        out.code = static_cast<int>(input.code());
        const bool pointer = input.code() == AppEventCode::Press || input.code() == AppEventCode::NonClientPress;
        // The same word carries a packed point for the two pointer events and the event's plain
        // value for the rest.
        out.dataWord = pointer ? packed(input.point()) : static_cast<int32_t>(input.value());
        describeKey(input.key(), out);
        out.outsideActiveFrame = pointer && outsideActiveFrame(field, input);
        return out;
    }
    const auto* ui = dynamic_cast<const UiEvent*>(&event);
    if (!ui) return std::nullopt;
    // The event class keeps its default here; only input events set it.
    out.code = ui->code();
    out.subCode = ui->subCode();
    out.dataWord = packed(ui->point());
    out.menuValue = ui->command();
    describeKey(ui->key(), out);
    return out;
}

}  // namespace

void ObjectFieldCalls::valueReplaced(const ComponentObjectField& field, std::string_view old, std::string_view now) {
    PluginManager* plugins = PluginManager::installed();
    if (!plugins) return;
    const std::span<const uint8_t> oldBytes = bytesOf(old);
    const std::span<const uint8_t> newBytes = bytesOf(now);
    // The comparison needs two values. When one side is empty both notices below are sent, one of
    // them with no bytes.
    if (!old.empty() && !now.empty() && plugins->compareValues(oldBytes, newBytes)) return;
    const ItemRef& item = field.valueItem();
    // The old value is released before the new one is announced, both under the same item.
    plugins->notifyComponentValue(false, oldBytes, item.groupCode(), item.itemNumber());
    plugins->notifyComponentValue(true, newBytes, item.groupCode(), item.itemNumber());
}

bool ObjectFieldCalls::offerEvent(const ComponentObjectField& field, const Event& event) {
    PluginManager* plugins = PluginManager::installed();
    if (!plugins) return false;
    const std::span<const uint8_t> bytes = bytesOf(field.text());
    // The event is described only when some plug-in library stands behind the field's value.
    if (!plugins->libraryOfValue(bytes)) return false;
    const std::optional<RuntimeEvent> described = runtimeEventOf(field, event);
    return described && plugins->handleEvent(bytes, *described);
}

int32_t ObjectFieldCalls::callComponent(ComponentObjectField& field, ComponentMessage message) {
    ComponentState& state = field.state();
    // The key is not part of the record, so it is recorded separately and before the external
    // runs.
    if (message == ComponentMessage::Key) recordExternalKey(KeyDesc::fromKeyCode(state.key));
    ObjectFieldRecord& bytes = recordOf(field);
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

// Sweeps out dead fields, then finds the record by the field's address or adds one. Each record
// has its own allocation, so its address stays the same when the vector grows; the external and
// keptOf depend on that.
ObjectFieldRecord& ObjectFieldCalls::recordOf(ComponentObjectField& field) {
    dropStale();
    const auto kept = std::ranges::find(m_records, static_cast<ScreenObject*>(&field),
                                        [](const Kept& entry) { return entry.field.get(); });
    if (kept != m_records.end()) return *kept->record;
    return *m_records.emplace_back(Handle<ScreenObject>(field), std::make_unique<ObjectFieldRecord>()).record;
}

void ObjectFieldCalls::dropStale() {
    std::erase_if(m_records, [](const Kept& entry) { return !entry.field; });
}

// Compares addresses only and never reads through the pointer, so a null or outdated one is simply
// not found. A record whose field is gone but not yet swept out counts as missing too.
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
    // A shown, enabled field without focus or frame gives kShown | kEnabled. Zero is a valid word,
    // for a field with none of the four, and differs from the empty result for a record that is
    // not live.
    return (field.isShown() ? attribute::kShown : 0) | (field.isDisabled() ? 0 : attribute::kEnabled) |
           (field.hasFocus() ? attribute::kFocused : 0) | (field.hasFrame() ? attribute::kFramed : 0);
}

}  // namespace pardo::interop
