#include "runtime/notation/MemberLists.h"

#include <algorithm>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListRef.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/notation/CurrentObject.h"
#include "runtime/notation/GroupRequests.h"

namespace pardo::paths {
namespace {

/// The columns that $makelist defines are this long, whatever their values.
constexpr int32_t kMadeColumnLength = 255;
/// $insertlist: argument 2 is the line of the first member; the calculations follow it.
constexpr int kInsertLineArgument = 2;

/// Walks a group's members, first to last, each a chain of its own.
class MemberWalk {
public:
    MemberWalk(const NotationItem& group, const CallRecord& call) : m_group(group.cloneItemChain()), m_call(call) {}

    /// The first member, then each next one; null after the last.
    std::unique_ptr<NotationItem> next() {
        Value answer;
        CallRecord asked;
        asked.scope = m_call.scope;
        if (!m_current) {
            m_group->sendRequest(Request{{group_method::kFirst}}, asked, answer);
        } else {
            Value current;
            answerItem(current, m_current->cloneItemChain());
            asked.values = std::span<const Value>(&current, 1);
            m_group->sendRequest(Request{{group_method::kNext}}, asked, answer);
        }
        const NotationObject* object = answer.heldObject();
        m_current = object && !object->isBlankChain() ? adoptItem(object->cloneChain()) : nullptr;
        return m_current ? m_current->cloneItemChain() : nullptr;
    }

private:
    std::unique_ptr<NotationItem> m_group;
    const CallRecord& m_call;
    std::unique_ptr<NotationItem> m_current;
};

/// The calculation arguments from `first` on, evaluated with the member as the current object.
std::vector<Value> memberValues(const NotationItem& member, const CallRecord& call, int first) {
    const CurrentObjectScope current(member);
    std::vector<Value> values;
    for (int n = first; n <= call.argumentCount(); ++n) {
        Value value;
        call.argument(n, value);
        value.makeOwned();
        values.push_back(std::move(value));
    }
    return values;
}

/// A column for a value of the first member: objects and constants are shown as text.
TypeDesc columnTypeFor(const Value& value) {
    const DataType type = value.type();
    if (type == DataType::Object || type == DataType::Constant) return {DataType::Character, 0, kMadeColumnLength};
    return {type, value.subtype(), kMadeColumnLength};
}

/// Sets the first columns of a line from the values, as many as both have.
void fillLine(ListValue& list, int32_t line, const std::vector<Value>& values) {
    const size_t columns = std::min(values.size(), static_cast<size_t>(list.columnCount()));
    for (size_t n = 0; n < columns; ++n) list.setCellAt(line, static_cast<int>(n + 1), values[n]);
}

void makeList(const NotationItem& group, const CallRecord& call, Value& result) {
    auto list = std::make_unique<ListValue>(ListKind::Variable);
    MemberWalk members(group, call);
    bool first = true;
    while (std::unique_ptr<NotationItem> member = members.next()) {
        const std::vector<Value> values = memberValues(*member, call, 1);
        if (first)
            for (const Value& value : values) list->defineColumn(0, ItemRef(), columnTypeFor(value));
        first = false;
        if (list->appendRow() != ErrorCode::None) break;
        fillLine(*list, list->rowCount(), values);
    }
    result.setList(std::move(list));
}

/// The list variable that argument 1 names; null when it names none.
ListValue* namedList(const CallRecord& call, ListRef& holder) {
    const std::optional<ItemRef> item = argumentReference(call, 1);
    if (!item) return nullptr;
    holder.bindToItem(*item);
    return holder.list();
}

bool addLines(const NotationItem& group, int16_t method, const CallRecord& call) {
    ListRef holder;
    ListValue* list = namedList(call, holder);
    if (!list) return false;
    const bool inserts = method == member_list::kInsert;
    int32_t line = inserts ? std::max(argumentInt(call, kInsertLineArgument), 1) : 0;
    const int firstCalculation = inserts ? kInsertLineArgument + 1 : kInsertLineArgument;
    MemberWalk members(group, call);
    while (std::unique_ptr<NotationItem> member = members.next()) {
        const std::vector<Value> values = memberValues(*member, call, firstCalculation);
        int32_t at = inserts ? line++ : list->rowCount() + 1;
        const ErrorCode added = inserts ? list->insertRow(at) : list->appendRow();
        if (added != ErrorCode::None) break;
        fillLine(*list, at, values);
    }
    return true;
}

int32_t countMembers(const NotationItem& group, const CallRecord& call) {
    MemberWalk members(group, call);
    int32_t count = 0;
    while (members.next()) ++count;
    return count;
}

}  // namespace

void memberListOperation(const NotationItem* group, int16_t method, const CallRecord& call, Value& result) {
    if (method == member_list::kMake) {
        if (!group) return result.setList(std::make_unique<ListValue>(ListKind::Variable));
        return makeList(*group, call, result);
    }
    if (!group) return result.setInt(0);
    if (method == member_list::kCount) return result.setInt(countMembers(*group, call));
    answerFlag(result, addLines(*group, method, call));
}

}  // namespace pardo::paths
