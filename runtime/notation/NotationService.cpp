#include "runtime/notation/NotationService.h"

#include <string>
#include <unordered_map>

#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/library/Library.h"
#include "runtime/methods/code/MethodReferences.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/NotationItem.h"
#include "runtime/notation/PathParser.h"
#include "runtime/notation/SegmentItems.h"
#include "runtime/notation/StoredPath.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

CallRecord callFrom(const ItemScope& scope) {
    CallRecord call;
    call.scope = scope;
    return call;
}

int32_t integerAnswer(NotationItem& item, const CallRecord& call, int16_t request, Value& answer) {
    item.sendRequest(Request{{request}}, call, answer);
    return answer.getInt();
}

}  // namespace

NotationItem* NotationService::resolvedItem(const ItemRef& reference) {
    NotationObject* object = reference.liveObject();
    if (!object) return nullptr;
    if (object != m_lastObject.get()) {
        m_lastObject = Handle<NotationObject>(*object);
        m_lastItem = dynamic_cast<const NotationItem*>(object);
    }
    return m_lastItem ? m_lastItem->resolvedChain(reference.scope()) : nullptr;
}

std::unique_ptr<NotationObject> NotationService::newItemForReference(const PlainItem& item) {
    return makeVariableItem(item);
}

ItemScope NotationService::currentScope() {
    return currentEvaluationScope();
}

Notation::Path NotationService::parseNotationPath(const ItemScope& scope, std::string_view text, bool /*lookupFailed*/,
                                                  int /*extra*/, TextError& error) {
    ParsedPath parsed = paths::parseNotationPath(nullptr, scope, text, 0, {});
    error = parsed.error;
    return {std::move(parsed.last), parsed.end};
}

std::string NotationService::argumentCountMessage() {
    return paths::argumentCountMessage();
}

TypeDesc NotationService::objectType(const ItemRef& reference) {
    NotationItem* item = resolvedItem(reference);
    if (!item) return {};
    const CallRecord call = callFrom(reference.scope());
    Value type;
    item->sendRequest(Request{{property::kType}}, call, type);
    const auto code = type.constantValue(kDataTypeConstants);
    if (!code) return {};
    TypeDesc desc{static_cast<DataType>(*code)};
    Value subtype;
    item->sendRequest(Request{{property::kSubtype}}, call, subtype);
    desc.subtype = subtypeFromConstant(desc.type, subtype);
    Value length;
    desc.length = integerAnswer(*item, call, property::kLength, length);
    return desc;
}

void NotationService::getObjectValue(const ItemRef& reference, Value& value) {
    NotationItem* item = resolvedItem(reference);
    if (!item) return value.setEmptyOfType(DataType::Character, 0);
    item->sendRequest(Request{}, callFrom(reference.scope()), value);
}

void NotationService::setObjectValue(const ItemRef& reference, const Value& value) {
    NotationItem* item = resolvedItem(reference);
    if (!item) return;
    CallRecord call = callFrom(reference.scope());
    call.values = std::span<const Value>(&value, 1);
    Value answer;
    item->sendRequest(Request{{property::kAssign}}, call, answer);
}

bool NotationService::getObjectFromReference(const ItemScope& scope, const ItemRef& reference, Value& value) {
    if (value.type() == DataType::Object) {
        (void)value.asObject();
    } else {
        auto wrapped = std::make_unique<ValueItem>(value);
        value.setObject(std::move(wrapped));
    }
    if (NotationItem* item = resolvedItem(reference)) {
        CallRecord call = callFrom(scope);
        call.values = std::span<const Value>(&value, 1);
        Value answer;
        item->sendRequest(Request{{property::kIndirectObject, property::kAssign}}, call, answer);
        return answer.getInt() != 0;
    }
    if (currentItems().getDeclaredType(reference).type != DataType::Reference)
        return storeObjectInField(reference, value);
    // An item-reference variable is followed one step: to the variable it names, not to what that one holds.
    const Value* field = currentItems().itemValuePointer(reference, false);
    const ItemRef* named = field ? field->heldItemReference() : nullptr;
    return named && storeObjectInField(*named, value);
}

/// The class that a path names: the whole text must be a path whose value is a class or a method of one; the groups
/// of classes of a library and of methods of a class are searched for a plain name.
class NotationService::Classes final : public ClassNotation {
public:
    std::optional<NotationClass> resolveClassReferenceText(const ItemScope& scope, std::string_view path) override;

private:
    Service<ClassNotation>::Scope m_installed{*this};
};

/// The chains read from stored paths, so that a method line read again gets a copy instead of looking its names up
/// once more. A chain holds while the scope is the same and nothing has changed what its names resolve to.
class NotationService::KeptPaths {
public:
    struct Kept {
        ItemScope scope;
        std::unique_ptr<NotationItem> chain;
        size_t length = 0;
    };

    /// The kept chain of the path at the front of the bytes, read now where none is kept; null when none can be read.
    Kept* find(const ItemScope& scope, Bytes bytes) {
        const uint64_t count = item_places::changeCount();
        if (count != m_changeCount || m_paths.size() >= kMostPaths) {
            m_paths.clear();
            m_last = nullptr;
            m_changeCount = count;
        }
        if (ClipboardReadScope::isActive()) return readUnkept(scope, bytes);
        const std::string_view key = asText(bytes);
        // A method reads the same path again and again: the one found last is looked at before the table.
        if (m_last && m_last->first == key && m_last->second.scope == scope) return &m_last->second;
        auto found = m_paths.find(key);
        if (found == m_paths.end() || !(found->second.scope == scope)) {
            StoredPath path = readStoredPath(scope, bytes);
            if (!path.last) return nullptr;
            found = m_paths.insert_or_assign(std::string(key), Kept{scope, std::move(path.last), path.length}).first;
        }
        m_last = &*found;
        return &found->second;
    }

private:
    static constexpr size_t kMostPaths = 4096;

    /// The clipboard's paths are read another way than methods read theirs, and are not kept: the latest stays until
    /// the next is read.
    Kept* readUnkept(const ItemScope& scope, Bytes bytes) {
        StoredPath path = readStoredPath(scope, bytes);
        m_unkept = Kept{scope, std::move(path.last), path.length};
        return m_unkept.chain ? &m_unkept : nullptr;
    }

    /// Looks the stored bytes up without copying them into a key.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Paths = std::unordered_map<std::string, Kept, KeyHash, std::equal_to<>>;
    Paths m_paths;
    /// The entry found last; entries stay where they are until the table is cleared.
    Paths::value_type* m_last = nullptr;
    Kept m_unkept;
    uint64_t m_changeCount = 0;
};

Notation::Path NotationService::readObjectPath(const ItemScope& scope, Bytes bytes) {
    const KeptPaths::Kept* kept = m_kept->find(scope, bytes);
    if (!kept) return {};
    return {kept->chain->cloneItemChain(), kept->length};
}

Notation::KeptPath NotationService::keptObjectPath(const ItemScope& scope, Bytes bytes) {
    // Only a path to a variable or field is lent: its items answer without evaluating anything, so none of them
    // can be dropped with the kept paths while it answers. A path that reaches its variable through objects of the
    // scope or of the library lends the chain it resolved to, kept with it; one with computed segments would
    // evaluate them here, and is not lent.
    KeptPaths::Kept* kept = m_kept->find(scope, bytes);
    if (!kept) return {};
    NotationItem* lent = kept->chain.get();
    std::optional<PlainItem> plain = lent->dataReference({}, scope);
    if (!plain && !lent->hasComputedSegments()) {
        lent = lent->resolvedChain(scope, NotationItem::Failure::Quiet);
        if (lent) plain = lent->dataReference({}, scope);
    }
    if (!plain) return {};
    // The kept chain keeps its resolution as long as it is kept itself; the clipboard's paths are not kept.
    return {lent, kept->length, plain, !ClipboardReadScope::isActive()};
}

NotationService::NotationService() : m_classes(std::make_unique<Classes>()), m_kept(std::make_unique<KeptPaths>()) {}

NotationService::~NotationService() = default;

std::optional<NotationClass> NotationService::Classes::resolveClassReferenceText(const ItemScope& scope,
                                                                                 std::string_view path) {
    const ClassPathScope classPath;
    ParsedPath parsed = paths::parseNotationPath(nullptr, scope, path, 0, {});
    if (!parsed.last || parsed.error.code != ErrorCode::None || parsed.end != path.size()) return std::nullopt;
    Resolution resolved = parsed.last->resolveChain(scope);
    if (!resolved.item) return std::nullopt;
    Value value;
    resolved.item->sendRequest(Request{}, callFrom(scope), value);
    const NotationObject* object = value.heldObject();
    if (const auto* type = dynamic_cast<const GenericClassItem*>(object); type && type->isValid()) {
        const std::optional<LibraryClassKind> kind = type->ref().library->classKind(type->ref().number);
        return NotationClass{type->ref(), static_cast<int32_t>(kind.value_or(LibraryClassKind::None))};
    }
    if (const auto* method = dynamic_cast<const ClassMethodItem*>(object))
        return NotationClass{method->ref(), NotationClass::kMethodPath, method->method()};
    return std::nullopt;
}

}  // namespace pardo::paths
