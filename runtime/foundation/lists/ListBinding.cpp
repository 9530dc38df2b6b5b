/*
 * Links a list's row to the current item context by keeping the binding in that context's list,
 * newest last. rebind leaves the old context before it joins the current one, so a binding is
 * never listed twice, and the destructor leaves it too.
 */
#include "runtime/foundation/lists/ListBinding.h"

#include <algorithm>

namespace pardo {

void ListBinding::rebind(ListValue* list, int32_t row, bool rowIsCurrentLine) {
    if (list && list == this->list() && row == m_row) return;
    leaveContext();
    m_list = list ? Handle(*list) : Handle<ListValue>();
    m_row = row;
    m_rowIsCurrentLine = rowIsCurrentLine;
    if (!list) return;
    currentItems().m_listBindings.push_back(this);
    m_context = Handle(currentItems());
}

void ListBinding::leaveContext() {
    if (ItemAccess* const context = m_context.get()) std::erase(context->m_listBindings, this);
    m_context = {};
}

bool ListBinding::isShadowed() const {
    const ItemAccess* const context = m_context.get();
    if (!context) return false;
    const auto& bindings = context->listBindings();
    // The search ends at this binding at the latest, since a bound one is in its context's list,
    // so the result can be dereferenced.
    return this != *std::find_if(bindings.rbegin(), bindings.rend(), [this](const ListBinding* other) {
               return other->list() == list() && other->m_row == m_row;
           });
}

}  // namespace pardo
