#include "runtime/exchange/engine/WindowImport.h"

#include <memory>
#include <string>
#include <vector>

#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/desktop/windows/Message.h"
#include "runtime/exchange/engine/MethodImport.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/shell/ShellHost.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/windows/EventRouting.h"
#include "runtime/windows/ModeEvent.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

constexpr int32_t kEntryFieldKind = 1025;

/// Runs a step of the window import from the method queue, ahead of the import mode that holds the method back.
class WindowImportStep final : public Event {
public:
    explicit WindowImportStep(WindowInstance& window) : Event(EventKind::Null), m_window(handleOf(&window)) {}

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {
        runWindowImportMode(dynamic_cast<WindowInstance*>(m_window.get()));
    }

private:
    Handle<ScreenObject> m_window;
};

/// The import mode that waits in the method queue; null once it has ended.
ModeEvent* waitingImportMode() {
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (auto* mode = dynamic_cast<ModeEvent*>(event);
            mode && mode->mode() == entry_mode::kImport && !mode->isFinished())
            return mode;
    return nullptr;
}

/// The fields that take the columns of a row, in their order: those that data entry may enter.
std::vector<FieldObject*> importFields(const WindowInstance& window) {
    std::vector<FieldObject*> fields;
    for (FieldObject* field : window.fields())
        if (!field->valueItem().isEmpty() && !field->flagB() && field->canEnter()) fields.push_back(field);
    return fields;
}

size_t placeOf(const std::vector<FieldObject*>& fields, const ScreenObject* field) {
    for (size_t at = 0; at < fields.size(); ++at)
        if (fields[at] == field) return at;
    return 0;
}

void assignQuietly(const ItemRef& item, const Value& value) {
    const QuietAssignments quiet;
    currentItems().setItemValue(item, value);
}

/// An entry field that asks for upper case gets its value upper-cased.
void applyUpperCase(const FieldObject& field, Value& value) {
    if (field.objectKind() != kEntryFieldKind || !field.definition().option(field_option::kUpperCase)) return;
    std::string text(value.textPointer());
    upperBytes({reinterpret_cast<uint8_t*>(text.data()), text.size()});
    value.setText(text);
    assignQuietly(field.valueItem(), value);
}

/// Whether anything else waits to run: then a field hears its after-event before the next field is filled.
bool otherWorkWaits(const ModeEvent* mode) {
    return shellHost().modeFlag() || mainEventQueue().hasReadyEvent() || methodQueue().first() != mode;
}

/// Tells the field's methods that it was left as Tab leaves it; the row goes on after them.
void postFieldEvent(WindowInstance& window, FieldObject& field) {
    auto next = std::make_unique<UiEvent>(kUiClassObject);
    next->setSubCode(kUiNextField);
    next->setTarget(&field, true);
    // Both go to the front of the method queue: the field event runs first, and whatever it queues before the step.
    methodQueue().postFront(std::make_unique<WindowImportStep>(window));
    methodQueue().postFront(std::move(next));
}

/// The row is over: the rest of its values are passed over, and the next row starts at the first column.
void endRow(WindowImportProgress& progress, ExchangeFormat* import) {
    if (import && !progress.ended && progress.column > 0) {
        const ExchangeResult skipped = import->skipToNextRow();
        if (skipped != ExchangeResult::Done && skipped != ExchangeResult::RowEnded) progress.ended = true;
    }
    progress.column = 0;
    progress.nextField = 0;
}

}  // namespace

void beginWindowImport(WindowInstance& window) {
    WindowImportProgress& progress = exchangeState().windowImport();
    progress.column = 0;
    progress.valueRead = false;
    progress.ended = false;
    const int32_t savedMode = window.entryMode();
    methodQueue().postFront(std::make_unique<ModeEvent>(window, entry_mode::kImport, std::nullopt, savedMode));
    window.setEntryMode(entry_mode::kImport);
    const std::vector<FieldObject*> fields = importFields(window);
    progress.nextField = placeOf(fields, currentField());
    methodQueue().postFront(std::make_unique<WindowImportStep>(window));
}

ImportStep importIntoWindowFields(WindowInstance& window) {
    WindowImportProgress& progress = exchangeState().windowImport();
    ExchangeFormat* import = exchangeState().methodImport();
    if (import == nullptr || progress.ended) return ImportStep::NothingRead;
    const std::vector<FieldObject*> fields = importFields(window);
    const ModeEvent* mode = waitingImportMode();
    if (progress.nextField < fields.size()) setCurrentField(fields[progress.nextField]);
    Value value;
    while (progress.nextField < fields.size()) {
        FieldObject& field = *fields[progress.nextField];
        const TypeDesc type = currentItems().getItemType(field.valueItem());
        value.setEmptyOfType(type.type, type.subtype);
        const ExchangeResult answer = import->readValue(++progress.column, value);
        if (answer != ExchangeResult::Done) {
            if (answer != ExchangeResult::RowEnded) progress.ended = true;
            return progress.valueRead ? ImportStep::RowRead : ImportStep::NothingRead;
        }
        progress.valueRead = true;
        assignQuietly(field.valueItem(), value);
        applyUpperCase(field, value);
        field.redisplayValue();
        window.redisplayFollowingFields(field);
        if (++progress.nextField == fields.size()) break;
        if (otherWorkWaits(mode)) {
            postFieldEvent(window, field);
            return ImportStep::Go;
        }
        setCurrentField(fields[progress.nextField]);
    }
    return ImportStep::FieldsFilled;
}

void runWindowImportMode(WindowInstance* window) {
    WindowImportProgress& progress = exchangeState().windowImport();
    ModeEvent* mode = waitingImportMode();
    ImportStep step = ImportStep::NothingRead;
    if (window != nullptr && mode != nullptr && mode->window() == window) step = importIntoWindowFields(*window);
    if (step == ImportStep::Go) return;
    if (step == ImportStep::FieldsFilled) step = ImportStep::RowRead;
    endRow(progress, exchangeState().methodImport());
    if (mode == nullptr) return;
    const bool read = step == ImportStep::RowRead && progress.valueRead;
    execution().commandFlag = read;
    mode->finish(read ? event_code::kAccept : event_code::kCancel);
}

}  // namespace pardo
