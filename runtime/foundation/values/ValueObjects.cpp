// Value: the lists, rows, notation objects and calculations that it can hold.

#include <memory>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {
namespace {

/// The flags with which a reference's tokens ask for its plain item (ItemRef::appendTokens).
constexpr ResolveFlags kAsWritten{true, true};

/// The stored form of a calculation that is one item reference; empty when the reference has no tokens.
MemHandle storedReference(const ItemRef& reference) {
    const auto kind = static_cast<uint8_t>(CalculationKind::ItemReference);
    MemHandle stored(Bytes(&kind, 1));
    return reference.appendTokens(stored) ? stored : MemHandle();
}

}  // namespace

void Value::setList(MaybeOwned<ListValue> list) {
    hold(DataType::List, 0, StorageKind::List, std::move(list));
}

void Value::setDefinitionList(MaybeOwned<DefinitionList> definitions) {
    hold(DataType::Definitions, 0, StorageKind::Definitions, std::move(definitions));
}

void Value::setRow(MaybeOwned<RowValue> row) {
    hold(DataType::Row, 0, StorageKind::Row, std::move(row));
}

void Value::setObject(MaybeOwned<NotationObject> object) {
    hold(DataType::Object, 0, StorageKind::Object, std::move(object));
}

void Value::setItemReference(const ItemRef& reference) {
    hold<ItemRef>(DataType::Reference, 0, StorageKind::ItemReference, std::make_unique<ItemRef>(reference));
}

bool Value::holdsBinaryFormOf(DataType type) const {
    return m_type == type || m_type == DataType::Binary;
}

ListValue& Value::getList() {
    if (!heldList()) {
        auto list = std::make_unique<ListValue>();
        if (holdsBinaryFormOf(DataType::List)) raiseIfSerious(list->fromBinary(bytes()));
        setList(std::move(list));
    }
    return *heldList();
}

DefinitionList& Value::getDefinitionList() {
    if (!heldDefinitionList()) {
        auto definitions = std::make_unique<DefinitionList>();
        if (holdsBinaryFormOf(DataType::Definitions)) raiseIfSerious(definitions->fromBinary(bytes()));
        setDefinitionList(std::move(definitions));
    }
    return *heldDefinitionList();
}

DefinitionList* Value::existingDefinitionList() {
    const bool exists = heldDefinitionList() || (holdsBinaryFormOf(DataType::Definitions) && !bytes().empty());
    return exists ? &getDefinitionList() : nullptr;
}

RowValue& Value::getRow() {
    return getRowWithDefinitions(nullptr);
}

RowValue& Value::getRowWithDefinitions(MaybeOwned<DefinitionList> definitions) {
    if (!heldRow()) {
        auto row = std::make_unique<RowValue>(std::move(definitions));
        if (holdsBinaryFormOf(DataType::Row)) row->attachPackedBlock(std::move(dataHandle()));
        setRow(std::move(row));
    }
    return *heldRow();
}

NotationObject& Value::asObject() {
    if (!heldObject()) {
        std::unique_ptr<NotationObject> object;
        if (holdsBinaryFormOf(DataType::Object) && !bytes().empty())
            object = notation().readObjectPath(notation().currentScope(), bytes()).object;
        setObject(object ? std::move(object) : notation().newBlankItem());
    }
    return *heldObject();
}

void Value::setCalculation(Calculation calculation) {
    if (calculation.tokens.empty()) return setEmptyOfType(DataType::Calculation, 0);
    const auto kind = static_cast<uint8_t>(calculation.kind);
    MemHandle stored(Bytes(&kind, 1));
    stored.append(calculation.tokens);
    setText(DataType::Calculation, stored.bytes());
}

void Value::setShortReference(ShortReference reference) {
    start(DataType::Calculation, 0, StorageKind::InlineScalar);
    m_payload.reference = reference;
}

void Value::setCalculationFromItemRef(const ItemRef& reference) {
    // Stored as its tokens write it: a path is kept as a path unless it was a plain name in this scope.
    const std::optional<PlainItem> plain = reference.resolvedParts(kAsWritten);
    if (plain && plain->group == item_group::kNone) return setEmptyOfType(DataType::Calculation, 0);
    if (plain && plain->fitsTwoBytes())
        return setShortReference({static_cast<uint8_t>(plain->group), static_cast<uint8_t>(plain->item)});
    setText(DataType::Calculation, storedReference(reference).bytes());
}

Calculation Value::calculationCursor() {
    if (m_type == DataType::Object || (m_type == DataType::Calculation && m_kind == StorageKind::InlineScalar)) {
        const MemHandle stored = storedReference(toItemRef(notation().currentScope()));
        if (!stored.empty() && !isEmpty()) setText(DataType::Calculation, stored.bytes());
    }
    return m_type == DataType::Calculation ? Calculation::fromStored(bytes()) : Calculation();
}

ItemRef Value::toItemRef(const ItemScope& scope) const {
    ItemRef reference(scope, item_group::kNone, 0);
    if (m_type == DataType::Object && hasPayload()) {
        Value object(*this);
        reference.setObject(scope, object.asObject().cloneChain());
    } else if (m_type == DataType::Calculation && m_kind == StorageKind::InlineScalar) {
        reference = ItemRef(scope, m_payload.reference.group, m_payload.reference.item);
    } else if (m_type == DataType::Calculation) {
        const Calculation calculation = Calculation::fromStored(bytes());
        if (calculation.kind == CalculationKind::ItemReference)
            reference = ItemRef::fromTokens(scope, calculation.tokens);
    }
    return reference;
}

}  // namespace pardo
