#include "tessnode/components/script/JSDO.h"

#include "tessnode/components/script/JSTable.h"

namespace QRNClasses {
namespace {

using kes::ScriptCall;

constexpr kes::Arity kNoArguments{0, 0, true};

/// A method that gives one of the block's tables as an object of a table class.
template <class Table>
kes::NativeBody tableAs(JSTable::Kind kind, Table* (CDataObject::*get)()) {
    return [kind, get](ScriptCall& call) {
        JSDO& self = call.selfAs<JSDO>();
        call.setResult(std::make_shared<JSTable>(kind, *(self.block().*get)(), self.shared_from_this()));
    };
}

}  // namespace

kes::ScriptClass JSDO::scriptClass() {
    return {
        .constructor = {"DataObject", [](ScriptCall& call) { call.setResult(std::make_shared<JSDO>()); }, kNoArguments},
        .properties =
            {
                {"table", [](ScriptCall& call) { call.setResult(0); }},
                {"name", [](ScriptCall& call) { call.setResult(call.selfAs<JSDO>().block().getName()); }},
            },
        .methods =
            {
                {"getTable", tableAs(JSTable::Kind::Table, &CDataObject::getTable), kNoArguments},
                {"getView", tableAs(JSTable::Kind::View, &CDataObject::getView), kNoArguments},
                {"getMemTable", tableAs(JSTable::Kind::MemTable, &CDataObject::getMemTable), kNoArguments},
            },
    };
}

CDataObject& JSDO::block() const {
    if (!m_block) throw kes::ScriptFailure(kDataObjectGoneText);
    return *m_block;
}

Block JSDO::release() {
    block();
    return std::move(m_block);
}

}  // namespace QRNClasses
