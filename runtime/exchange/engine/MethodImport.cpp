#include "runtime/exchange/engine/MethodImport.h"

#include <string>

#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

constexpr int32_t kEntryFieldKind = 1025;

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

}  // namespace

void ExchangeState::beginMethodImport(std::unique_ptr<ExchangeFormat> format) {
    endMethodImport();
    m_import = std::move(format);
    m_column = 0;
    m_ended = false;
}

void ExchangeState::endMethodImport(const FileObject* file) {
    if (!m_import || (file != nullptr && m_import->attachedFile() != file)) return;
    m_import->finish();
    m_import.reset();
}

ExchangeSpec& ExchangeState::interactiveSpec() {
    if (!m_interactive) m_interactive = std::make_unique<ExchangeSpec>();
    return *m_interactive;
}

void ExchangeState::discard() {
    m_interactive.reset();
    endMethodImport();
}

ExchangeState& exchangeState() {
    static ExchangeState state;
    return state;
}

ImportStep importIntoWindowFields(WindowInstance& window) {
    ExchangeState& state = exchangeState();
    ExchangeFormat* import = state.methodImport();
    if (import == nullptr || state.importEnded()) return ImportStep::NothingRead;
    bool anyRead = false;
    ExchangeResult answer = ExchangeResult::Done;
    Value value;
    for (FieldObject* field : window.fields()) {
        const ItemRef& item = field->valueItem();
        if (item.isEmpty()) continue;
        const TypeDesc type = currentItems().getItemType(item);
        value.setEmptyOfType(type.type, type.subtype);
        answer = import->readValue(++state.importColumn(), value);
        if (answer != ExchangeResult::Done) break;
        anyRead = true;
        assignQuietly(item, value);
        applyUpperCase(*field, value);
        window.redisplayFollowingFields(*field);
        field->redisplayValue();
    }
    if (answer != ExchangeResult::Done && answer != ExchangeResult::RowEnded) state.importEnded() = true;
    if (!state.importEnded() && anyRead) {
        const ExchangeResult skipped = import->skipToNextRow();
        if (skipped != ExchangeResult::Done && skipped != ExchangeResult::RowEnded) state.importEnded() = true;
    }
    state.importColumn() = 0;
    return anyRead ? ImportStep::RowRead : ImportStep::NothingRead;
}

}  // namespace pardo
