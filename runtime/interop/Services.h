#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/protocol/ExternalProtocol.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/interop/CallFrame.h"

namespace pardo {
class ListValue;
}

/// The services of the engine callback, one per op, and what they share. Each takes the arguments as the callback's
/// table narrowed them and runs inside an entry call, whose frame it is given.
namespace pardo::interop::services {

struct Arguments {
    CallFrame& frame;
    std::array<intptr_t, 5> p;

    int16_t word(size_t index) const { return static_cast<int16_t>(p[index]); }
    int32_t number(size_t index) const { return static_cast<int32_t>(p[index]); }
    template <class T>
    T* pointer(size_t index) const {
        return reinterpret_cast<T*>(p[index]);
    }
};

using Service = int16_t (*)(const Arguments&);

// Values and field references.
int16_t getFieldRef(const Arguments&);
int16_t getFieldNumber(const Arguments&);
int16_t setFieldValue(const Arguments&);
int16_t setFieldNumber(const Arguments&);
int16_t getFieldValue(const Arguments&);
int16_t hexToBinary(const Arguments&);
int16_t getFunctionParameter(const Arguments&);
int16_t evaluateCalculation(const Arguments&);
int16_t releaseFieldRef(const Arguments&);
int16_t getNamedValue(const Arguments&);
int16_t getNamedNumber(const Arguments&);
int16_t setNamedValue(const Arguments&);
int16_t setNamedNumber(const Arguments&);
int16_t isNull(const Arguments&);
int16_t setNull(const Arguments&);
int16_t getFieldInfo(const Arguments&);
int16_t getFieldInfo2(const Arguments&);

// Lists.
int16_t defineList(const Arguments&);
int16_t getListValue(const Arguments&);
int16_t getListNumber(const Arguments&);
int16_t setListValue(const Arguments&);
int16_t setListNumber(const Arguments&);
int16_t listOperation(const Arguments&);
int16_t getListDefinition(const Arguments&);
int16_t listStatistics(const Arguments&);
int16_t isListCellNull(const Arguments&);
int16_t getListDefinitionInfo(const Arguments&);

// Actions and information.
int16_t testFlag(const Arguments&);
int16_t fileOperation(const Arguments&);
int16_t prepare(const Arguments&);
int16_t update(const Arguments&);
int16_t deleteRecord(const Arguments&);
int16_t addWorking(const Arguments&);
int16_t closeWorking(const Arguments&);
int16_t redraw(const Arguments&);
int16_t requestUnload(const Arguments&);
int16_t testForCancel(const Arguments&);
int16_t systemTask(const Arguments&);
int16_t clear(const Arguments&);
int16_t setMainFile(const Arguments&);
int16_t pushSequence(const Arguments&);
int16_t showMessage(const Arguments&);
int16_t showWorking(const Arguments&);
int16_t callProcedure(const Arguments&);
int16_t packageId(const Arguments&);
int16_t designRecord(const Arguments&);
int16_t extensionValue(const Arguments&);
int16_t windowObjectInfo(const Arguments&);
int16_t runScript(const Arguments&);
int16_t help(const Arguments&);
int16_t printerSetup(const Arguments&);
int16_t convertCharacters(const Arguments&);

// Object fields.
int16_t formatOfObjectField(const Arguments&);
int16_t externalKey(const Arguments&);
int16_t objectFieldAttributes(const Arguments&);

// Shared by the services.

/// The item that a reference names in the frame's context; nothing for 0 and the command's own fields.
std::optional<ItemRef> resolveFieldNumber(const CallFrame& frame, int16_t reference);
/// Reads what a reference names: the command's own fields or an item's value as stored.
void readReference(CallFrame& frame, int16_t reference, Value& value);
/// Writes what a reference names; reference 0 does nothing.
void writeReference(CallFrame& frame, int16_t reference, const Value& value);
/// Field 210 (the count) or 211 on (a parameter) of a command or function call: the value, or with value type 240
/// the reference of the parameter's item.
void writeParameter(CallParameters* parameters, int field, external::ValueType type, int32_t length, void* buffer);

/// The buffer length at which values are read as numbers.
inline constexpr int32_t kNumberLength = 8;

/// Whether the user wants the process to unload the external after the call.
bool& unloadRequested();

}  // namespace pardo::interop::services
