#include "runtime/notation/RootItem.h"

#include <vector>

#include "runtime/notation/ClassItem.h"
#include "runtime/notation/DataFileItems.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PreferencesItem.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RuntimeOptionsItem.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/VariableItem.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {
namespace {

constexpr auto kRootProperties = withCommonProperties(
    std::array<int16_t, 20>{72, 73, 491, 146, 106, 71, 68, 69, 70, 74, 75, 61, 62, 63, 64, 65, 66, 76, 67, 34});

/// The definitions of the hash variables, whose own group is 72.
constexpr int16_t kHashDefinitions = 73;
/// Answers 1 whatever its arguments; methods call it to test that paths are evaluated.
constexpr int16_t kAlwaysTrue = 34;
constexpr uint8_t kRootSubtype = static_cast<uint8_t>(ItemClass::Root);

/// The name under which a property that stands for nothing here is reported.
constexpr ErrorCode kNamesNoObject{835};

/// A group answers its value with itself.
void answerGroupItem(const CallRecord& call, int16_t property, Value& result) {
    const NotationItem* group = call.receiver ? call.receiver->findByPropertyRange(property, property) : nullptr;
    if (!group) return result.setText("");
    result.setObject(MaybeOwned<NotationObject>(group->cloneItemChain()));
}

}  // namespace

RootItem::RootItem() : NotationItem(ItemClass::Root, property::kRoot, kRootProperties) {}

void RootItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (request.codes[0] == kLibrariesGroup) return answerLibrariesGroup(*this, request, call, result);
    if (request.codes[0] == kDataFilesGroup) return answerDataFilesGroup(*this, request, call, result);
    if (request.codes[0] == kOpenWindowsGroup) return answerOpenWindowsGroup(*this, request, call, result);
    if (const int32_t group = variablesOfRootGroup(request.codes[0]); group != 0 && request.codes[2] == 0) {
        if (request.codes[1] == property::kValue) return answerGroupItem(call, request.codes[0], result);
        CallRecord groupCall = call;
        groupCall.groupProperty = request.codes[0];
        const GroupMembers members =
            request.codes[0] == kHashDefinitions ? GroupMembers::Definitions : GroupMembers::Variables;
        if (answerVariablesGroup(group, request.codes[1], groupCall, result, members)) return;
    }
    if (request.codes[1] == 0) {
        switch (request.codes[0]) {
            case property::kValue: return result.setObject(MaybeOwned<NotationObject>(std::make_unique<RootItem>()));
            case property::kType:
            case property::kSubtype:
            case property::kLength:
                return dataTypeConstant(request.codes[0], DataType::Object, kRootSubtype, 0, result);
            case kAlwaysTrue: return result.setInt(1);
            default: break;
        }
    }
    handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> RootItem::makeChild(int16_t code) const {
    if (code == RuntimeOptionsItem::kProperty) return std::make_unique<RuntimeOptionsItem>();
    if (code == PreferencesItem::kProperty) return std::make_unique<PreferencesItem>();
    if (scope_object::isScopeObject(code)) return std::make_unique<ScopeObjectItem>(code);
    return NotationItem::makeChild(code);
}

namespace {

/// The properties that the object of each root property offers, so that the paths below it can be read before it
/// is resolved.
std::span<const int16_t> scopeObjectProperties(int16_t code) {
    switch (code) {
        case scope_object::kInstance: return ClassMethodItem(ClassRef{}, 0).properties();
        case scope_object::kClass: return GenericClassItem(ClassRef{}, LibraryClassKind::None).properties();
        case scope_object::kLibrary:
        case scope_object::kCurrentLibrary: return LibraryItem(nullptr).properties();
        case scope_object::kDataFile: return DataFileItem(nullptr).properties();
        case scope_object::kWindow:
        case scope_object::kTopWindow: return WindowInstanceItem(nullptr).properties();
        case scope_object::kField: return InstanceFieldItem(nullptr, 0, false).properties();
        default: return commonPropertyList;
    }
}

}  // namespace

ScopeObjectItem::ScopeObjectItem(int16_t propertyCode)
    : NotationItem(ItemClass::ScopeObject, propertyCode, scopeObjectProperties(propertyCode)) {}

std::unique_ptr<NotationItem> ScopeObjectItem::objectFor(int16_t propertyCode, const ItemScope& scope) {
    std::unique_ptr<NotationItem> object;
    switch (propertyCode) {
        case scope_object::kInstance: object = makeScopeInstanceItem(scope, propertyCode); break;
        case scope_object::kClass:
            if (auto item = makeScopeClassItem(scope)) {
                const auto& found = static_cast<const GenericClassItem&>(*item);
                object = std::make_unique<GenericClassItem>(found.ref(), found.kind(), propertyCode);
            }
            break;
        case scope_object::kLibrary:
            if (notationHost().isOpenLibrary(scope.library))
                object = std::make_unique<LibraryItem>(scope.library, propertyCode);
            break;
        case scope_object::kCurrentLibrary:
            if (Library* current = notationHost().currentLibrary())
                object = std::make_unique<LibraryItem>(current, propertyCode);
            break;
        case scope_object::kDataFile:
            if (DataFileHandle* current = notationHost().currentDataFile())
                object = std::make_unique<DataFileItem>(current, propertyCode);
            break;
        default: object = makeScopeWindowItem(propertyCode, scope); break;
    }
    if (object) object->setParent(std::make_unique<RootItem>());
    return object;
}

Resolution ScopeObjectItem::resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const {
    std::unique_ptr<NotationItem> object = objectFor(propertyCode(), scope);
    if (!object) return {nullptr, kNamesNoObject, CountedString(propertyName(propertyCode()))};
    object->setFlags(flags());
    if (current) object->setParent(std::move(current));
    return {std::move(object)};
}

std::unique_ptr<NotationItem> ScopeObjectItem::receiverOn(std::unique_ptr<NotationItem> object,
                                                          const NotationItem* receiver) const {
    std::vector<const NotationItem*> below;
    for (const NotationItem* item = receiver; item && item != this; item = item->parent()) below.push_back(item);
    if (below.empty() || below.back()->parent() != this) return object;
    if (parent()) object->setParent(parent()->cloneItemChain());
    for (auto segment = below.rbegin(); segment != below.rend(); ++segment) {
        std::unique_ptr<NotationItem> copy = (*segment)->clone();
        copy->setParent(std::move(object));
        object = std::move(copy);
    }
    return object;
}

void ScopeObjectItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    std::unique_ptr<NotationItem> object = objectFor(propertyCode(), call.scope);
    if (!object) return handleCommonRequest(request, call, result);
    NotationItem* const target = object.get();
    // Groups give their members the receiver's chain as parents: the segments below this one stay in it.
    const std::unique_ptr<NotationItem> receiver = receiverOn(std::move(object), call.receiver);
    CallRecord forwarded = call;
    forwarded.receiver = receiver.get();
    target->handleRequest(request, forwarded, result);
}

}  // namespace pardo::paths
