// The script classes over runtime values: each object holds a view of one runtime item, bound by its name.
#include "ScriptClasses.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "externals/framework/Framework.h"
#include "kesbase/bridge/KesCBList.h"
#include "kesbase/bridge/KesCBWrapper.h"
#include "kesbase/parse/script/CKesScript.h"
#include "kesbase/table/CKesMemTable.h"

namespace corecmd {
namespace {

using kes::ScriptCall;
using kes::ScriptFailure;

constexpr const char* kWrongCount = "Wrong number of parameters";
constexpr const char* kNameReadOnly = "Property is read-only.";
constexpr const char* kNumericOnly = "Property accepts only numeric values.";
constexpr const char* kFirstNumeric = "First parameter must be numeric.";
constexpr const char* kSecondNumeric = "Second parameter must be numeric.";
// The older form's texts, as its scripts have always seen them.
constexpr const char* kOlderFirstNumeric = "First parameter maust be numeric.";
constexpr const char* kOlderSecondNumeric = "Second parameter maust be numeric.";

void requireCount(ScriptCall& call, size_t count) {
    if (call.count() != count) throw ScriptFailure(kWrongCount);
}

/// The native side of a script object: the view, and the name that bound it.
template <class View>
class Bound final : public kes::ScriptObject {
public:
    Bound(std::string_view className, const KesString& name)
        : m_className(className), m_name(name), view(name, kes::ext::currentCallback()) {}

    std::string_view className() const override { return m_className; }
    const KesString& name() const { return m_name; }

private:
    std::string_view m_className;
    KesString m_name;

public:
    View view;
};

template <class View>
kes::ScriptFunction constructor(const char* className) {
    return {className, [className](ScriptCall& call) {
                requireCount(call, 1);
                call.setResult(std::make_shared<Bound<View>>(className, call.text(0)));
            }};
}

template <class View>
View& viewOf(ScriptCall& call) {
    return call.selfAs<Bound<View>>().view;
}

/// The cell that the first two arguments name as {column, row}: column first in the current form, row first in the
/// older one, whose texts differ too except for reading.
std::pair<unsigned, unsigned> cellOf(ScriptCall& call, ScriptForm form, bool reading) {
    const bool older = form == ScriptForm::Older && !reading;
    if (call.type(0) != ScriptCall::Type::Integer) throw ScriptFailure(older ? kOlderFirstNumeric : kFirstNumeric);
    if (call.type(1) != ScriptCall::Type::Integer) throw ScriptFailure(older ? kOlderSecondNumeric : kSecondNumeric);
    const auto first = static_cast<unsigned>(call.number(0));
    const auto second = static_cast<unsigned>(call.number(1));
    if (form == ScriptForm::Older) return {second, first};
    return {first, second};
}

/// A runtime list for scripts. Reads come from a copy of the list taken in one hand-over to the runtime's thread, kept
/// while the command that took it runs and no script writes anything; writes go to the runtime at once.
class TableObject final : public kes::ScriptObject {
public:
    explicit TableObject(const KesString& name) : m_name(name), m_view(name, kes::ext::currentCallback()) {}

    std::string_view className() const override { return "VKTTable"; }
    const KesString& name() const { return m_name; }

    /// The list as it is now.
    CKesMemTable& rows() {
        if (!m_copy || m_serial != kes::ext::commandSerial() || m_writes != s_writes.load()) {
            auto copy = std::make_unique<CKesMemTable>();
            kes::ext::onEnteringThread([&] { m_view.getTable(copy.get()); });
            m_copy = std::move(copy);
            m_serial = kes::ext::commandSerial();
            m_writes = s_writes.load();
        }
        return *m_copy;
    }

    /// Runs a change of the list on the runtime's thread.
    template <class Change>
    auto change(Change work) {
        wrote();
        decltype(work(m_view)) answer{};
        kes::ext::onEnteringThread([&] { answer = work(m_view); });
        return answer;
    }
    std::vector<KesString> columnNames() {
        std::vector<KesString> names;
        kes::ext::onEnteringThread([&] {
            for (unsigned column = 0, columns = m_view.getNoOfColumns(); column < columns; ++column)
                names.push_back(m_view.getColumnName(column));
        });
        return names;
    }
    KesCBList& view() { return m_view; }

    /// Every write of a script may change what a copy holds.
    static void wrote() { ++s_writes; }

private:
    static inline std::atomic<uint64_t> s_writes{0};

    KesString m_name;
    KesCBList m_view;
    std::unique_ptr<CKesMemTable> m_copy;
    uint64_t m_serial = 0;
    uint64_t m_writes = 0;
};

TableObject& tableOf(ScriptCall& call) {
    return call.selfAs<TableObject>();
}

kes::ScriptClass notationClass() {
    using View = KesCBNotation;
    return {.constructor = {"VKTNotation",
                            [](ScriptCall& call) {
                                requireCount(call, 1);
                                call.setResult(std::make_shared<Bound<View>>("VKTNotation", call.text(0)));
                            }},
            .methods = {{"getValue",
                         [](ScriptCall& call) {
                             requireCount(call, 0);
                             View& view = viewOf<View>(call);
                             if (view.isNull()) return call.setResult(nullptr);
                             call.setResult(view.getValue());
                         }},
                        {"setValue",
                         [](ScriptCall& call) {
                             requireCount(call, 1);
                             View& view = viewOf<View>(call);
                             TableObject::wrote();
                             if (call.isNull(0)) return view.setNull();
                             view.setValue(call.text(0));
                         }}},
            .indexKeys = kes::IndexKeys::Unavailable};
}

/// "VKTShort" and "VKTString": a settable "value" and a read-only "name".
template <class View>
kes::ScriptClass valueClass(const char* className) {
    const auto setValue = [](ScriptCall& call) {
        View& view = viewOf<View>(call);
        TableObject::wrote();
        if constexpr (std::is_same_v<View, KesCBShort>) {
            if (call.type(0) != ScriptCall::Type::Integer) throw ScriptFailure(kNumericOnly);
            view.setValue(static_cast<int16_t>(static_cast<int32_t>(call.number(0))));
        } else {
            view.setValue(call.text(0));
        }
    };
    const auto getValue = [](ScriptCall& call) {
        View& view = viewOf<View>(call);
        if constexpr (std::is_same_v<View, KesCBShort>) {
            call.setResult(static_cast<double>(view.getValue()));
        } else {
            call.setResult(view.getValue());
        }
    };
    const auto getName = [](ScriptCall& call) { call.setResult(call.selfAs<Bound<View>>().name()); };
    const auto refuseName = [](ScriptCall& /*call*/) { throw ScriptFailure(kNameReadOnly); };
    return {.constructor = constructor<View>(className),
            .properties = {{.name = "value", .get = getValue, .set = setValue},
                           {.name = "name", .get = getName, .set = refuseName}},
            .methods = {{"isNull", [](ScriptCall& call) { call.setResult(viewOf<View>(call).isNull()); }}}};
}

kes::ScriptClass tableClass(ScriptForm form) {
    return {
        .constructor = {"VKTTable",
                        [](ScriptCall& call) {
                            requireCount(call, 1);
                            call.setResult(std::make_shared<TableObject>(call.text(0)));
                        }},
        .properties = {{"rows", [](ScriptCall& call) { call.setResult(double(tableOf(call).rows().getRowCount())); }},
                       {"cols",
                        [](ScriptCall& call) { call.setResult(double(tableOf(call).rows().getColumnCount())); }},
                       {"name", [](ScriptCall& call) { call.setResult(tableOf(call).name()); }},
                       {"columns",
                        [](ScriptCall& call) {
                            kes::ScriptValue::Array names;
                            for (KesString& name : tableOf(call).columnNames()) names.emplace_back(std::move(name));
                            call.setResult(names);
                        }},
                       {"$line",
                        [](ScriptCall& call) {
                            TableObject& table = tableOf(call);
                            KesString line;
                            kes::ext::onEnteringThread([&] {
                                line = KesCBNotation(table.view().callback()).getNotationValue(table.name(), "$line");
                            });
                            call.setResult(static_cast<double>(std::atol(line.c_str())));
                        }}},
        .methods = {{"getValue",
                     [form](ScriptCall& call) {
                         requireCount(call, 2);
                         const auto [column, row] = cellOf(call, form, true);
                         CKesMemTable& rows = tableOf(call).rows();
                         if (row >= rows.getRowCount() || column >= rows.getColumnCount())
                             return call.setResult(KesString(""));
                         KesString text = rows.getKesStringValue(column, row);
                         call.setResult(text.isNull() ? KesString("") : text);
                     }},
                    {"setValue",
                     [form](ScriptCall& call) {
                         requireCount(call, 3);
                         const auto [column, row] = cellOf(call, form, false);
                         const KesString text = call.text(2);
                         tableOf(call).change([&](KesCBList& view) {
                             view.setValue(row, column, text);
                             return true;
                         });
                     }},
                    {"isNull",
                     [form](ScriptCall& call) {
                         requireCount(call, 2);
                         const auto [column, row] = cellOf(call, form, false);
                         CKesMemTable& rows = tableOf(call).rows();
                         call.setResult(row < rows.getRowCount() && column < rows.getColumnCount() &&
                                        rows.isFieldNull(column, row));
                     }},
                    {"setNull",
                     [form](ScriptCall& call) {
                         requireCount(call, 2);
                         const auto [column, row] = cellOf(call, form, true);
                         call.setResult(
                             tableOf(call).change([&](KesCBList& view) { return view.setNull(row, column); }));
                     }}},
        .indexKeys = kes::IndexKeys::ReadOnly};
}

}  // namespace

bool initVKTNotationClass(CKesScript& engine) {
    return engine.defineClass(notationClass());
}

bool initVKTShortClass(CKesScript& engine) {
    return engine.defineClass(valueClass<KesCBShort>("VKTShort"));
}

bool initVKTStringClass(CKesScript& engine) {
    return engine.defineClass(valueClass<KesCBString>("VKTString"));
}

bool initVKTTableClass(CKesScript& engine, ScriptForm form) {
    kes::ScriptClass table = tableClass(form);
    if (form == ScriptForm::Older) {
        std::erase_if(table.properties, [](const auto& property) { return property.name == "$line"; });
        std::erase_if(table.methods, [](const auto& method) { return method.name == "setNull"; });
    }
    return engine.defineClass(table);
}

bool defineScriptClasses(CKesScript& engine, ScriptForm form) {
    return (form == ScriptForm::Older || initVKTNotationClass(engine)) && initVKTShortClass(engine) &&
           initVKTStringClass(engine) && initVKTTableClass(engine, form);
}

}  // namespace corecmd
