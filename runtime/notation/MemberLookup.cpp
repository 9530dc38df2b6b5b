#include "runtime/notation/MemberLookup.h"

#include <array>

#include "runtime/notation/PropertyNames.h"

namespace pardo::paths {
namespace {

/// The properties in which names are found without their group.
constexpr std::array<int16_t, 11> kContainers = {60, 64, 68, 69, 71, 72, 106, 108, 146, 149, 491};
/// These are containers only while a class path is resolved.
constexpr std::array<int16_t, 5> kClassPathContainers = {109, 110, 111, 112, 153};

bool isContainer(int16_t code) {
    return std::ranges::find(kContainers, code) != kContainers.end() ||
           (isResolvingClassPath() && std::ranges::find(kClassPathContainers, code) != kClassPathContainers.end());
}

}  // namespace

std::unique_ptr<NotationItem> askForMember(NotationItem& item, const ItemScope& scope, int16_t method,
                                           const Value& argument) {
    CallRecord call;
    call.scope = scope;
    call.values = std::span<const Value>(&argument, 1);
    Value answer;
    item.sendRequest(Request{{method}}, call, answer);
    NotationObject* object = answer.heldObject();
    return object && !object->isBlankChain() ? adoptItem(object->cloneChain()) : nullptr;
}

std::unique_ptr<NotationItem> findMemberByName(std::unique_ptr<NotationItem>& current, const ItemScope& scope,
                                               std::string_view name, MemberSearch search) {
    if (!current) return nullptr;
    if (name.starts_with('$')) {
        if (const int16_t code = findPropertyByName(current->properties(), name))
            return NotationItem::childOf(current, code, false);
        if (!search.escaped) return nullptr;
    }
    if (search.containers) {
        for (const int16_t code : current->properties()) {
            if (!isContainer(code)) continue;
            std::unique_ptr<NotationItem> container = NotationItem::childOf(current, code, false);
            if (!container) continue;
            container->setImplicit(true);
            if (auto found = findMemberByName(container, scope, name, search)) return found;
            if (!current) current = container->takeParent();
        }
    }
    if (!search.askObject) return nullptr;
    auto member = askForMember(*current, scope, property::kFindByName, Value::ofText(name));
    if (member) current.reset();
    return member;
}

}  // namespace pardo::paths
