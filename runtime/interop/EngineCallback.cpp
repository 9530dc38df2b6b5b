/*
 * Serves the calls that externals make back into the runtime while one of their entries runs. The
 * op passes a range check, a thread check and a check for a usable current frame, then selects a
 * row of a constant table by its position. That row names the service and tells how each of the
 * five arguments is narrowed before the service gets them. An exception from a service is kept in
 * the call frame, and ExternalModule::call rethrows it once the external has returned. The runtime
 * thread's id is the only state kept here.
 */
#include "runtime/interop/EngineCallback.h"

#include <array>
#include <atomic>
#include <new>

#include "runtime/foundation/core/Error.h"
#include "runtime/interop/Services.h"

namespace pardo::interop {
namespace {

using services::Arguments;
using services::Service;

/// How the callback narrows an argument before its service sees it.
enum class Kind : uint8_t {
    // None comes first, so it has the value zero, and the empty braces of a row without a service
    // fill all five kinds with it.
    None,     ///< not used by the service
    Word,     ///< a 16-bit number, sign-extended
    Long,     ///< a 32-bit number, sign-extended
    Byte,     ///< a flag, zero-extended
    Pointer,  ///< an address, as it came
};

// A row does not hold its op number: its place in the table is its op. Removing or inserting a row
// would shift every later op to the wrong service, so an op without a service keeps a null row.
struct Row {
    Service service;
    std::array<Kind, 5> kinds;
};

// The letters of a row stand in the order p1 to p5: {W, P, N, N, N} passes a sign-extended 16-bit
// number and an address, and the other three slots become 0.
constexpr Kind N = Kind::None;
constexpr Kind W = Kind::Word;
constexpr Kind L = Kind::Long;
constexpr Kind B = Kind::Byte;
constexpr Kind P = Kind::Pointer;

/// Ops 10 to 71, in order; a row without a service answers 0 and does nothing.
constexpr std::array<Row, external::kLastOp - external::kFirstOp + 1> kServices{{
    {services::testFlag, {N, N, N, N, N}},               // 10
    {services::fileOperation, {W, W, B, B, N}},          // 11
    {services::prepare, {W, N, N, N, N}},                // 12
    {services::update, {N, N, N, N, N}},                 // 13
    {services::deleteRecord, {N, N, N, N, N}},           // 14
    {nullptr, {}},                                       // 15
    {nullptr, {}},                                       // 16
    {nullptr, {}},                                       // 17
    {nullptr, {}},                                       // 18
    {nullptr, {}},                                       // 19
    {nullptr, {}},                                       // 20
    {nullptr, {}},                                       // 21
    {services::addWorking, {W, N, N, N, N}},             // 22
    {services::closeWorking, {N, N, N, N, N}},           // 23
    {services::redraw, {B, N, N, N, N}},                 // 24
    {services::requestUnload, {N, N, N, N, N}},          // 25
    {services::testForCancel, {N, N, N, N, N}},          // 26
    {services::systemTask, {N, N, N, N, N}},             // 27
    {services::getFieldRef, {P, N, N, N, N}},            // 28
    {services::getFieldNumber, {W, P, N, N, N}},         // 29
    {services::setFieldValue, {W, W, P, N, N}},          // 30
    {services::setFieldNumber, {W, P, N, N, N}},         // 31
    {services::clear, {P, N, N, N, N}},                  // 32
    {services::setMainFile, {P, N, N, N, N}},            // 33
    {services::defineList, {W, P, N, N, N}},             // 34
    {services::pushSequence, {P, N, N, N, N}},           // 35
    {services::showMessage, {W, B, B, B, P}},            // 36
    {services::showWorking, {B, B, B, B, P}},            // 37
    {services::getFieldValue, {W, W, L, P, N}},          // 38
    {services::getListValue, {W, W, W, P, P}},           // 39
    {services::getListNumber, {W, L, W, P, N}},          // 40
    {services::setListValue, {W, L, W, W, P}},           // 41
    {services::setListNumber, {W, L, W, P, N}},          // 42
    {services::listOperation, {W, W, L, N, N}},          // 43
    {services::callProcedure, {P, W, N, N, N}},          // 44
    {services::getFieldInfo, {P, N, N, N, N}},           // 45
    {services::windowObjectInfo, {P, N, N, N, N}},       // 46
    {services::extensionValue, {P, N, N, N, N}},         // 47
    {services::packageId, {P, N, N, N, N}},              // 48
    {services::designRecord, {P, N, N, N, N}},           // 49
    {services::hexToBinary, {P, P, N, N, N}},            // 50
    {services::getFunctionParameter, {W, W, L, P, N}},   // 51
    {services::getListDefinition, {W, W, P, N, N}},      // 52
    {services::evaluateCalculation, {P, W, N, N, N}},    // 53
    {services::listStatistics, {W, P, N, N, N}},         // 54
    {services::formatOfObjectField, {P, P, N, N, N}},    // 55
    {services::releaseFieldRef, {W, N, N, N, N}},        // 56
    {services::getNamedValue, {W, W, L, P, N}},          // 57
    {services::getNamedNumber, {W, P, P, N, N}},         // 58
    {services::setNamedValue, {W, W, P, N, N}},          // 59
    {services::setNamedNumber, {W, P, P, N, N}},         // 60
    {services::isNull, {W, N, N, N, N}},                 // 61
    {services::setNull, {W, N, N, N, N}},                // 62
    {services::getFieldInfo2, {P, N, N, N, N}},          // 63
    {services::externalKey, {P, P, N, N, N}},            // 64
    {services::convertCharacters, {P, L, W, N, N}},      // 65
    {services::objectFieldAttributes, {P, P, N, N, N}},  // 66
    {services::help, {P, W, P, N, N}},                   // 67
    {services::isListCellNull, {W, W, L, N, N}},         // 68
    {services::getListDefinitionInfo, {W, P, N, N, N}},  // 69
    {services::runScript, {P, P, N, N, N}},              // 70
    {services::printerSetup, {P, N, N, N, N}},           // 71
}};

// Drops whatever the external left in the upper bits of a narrow argument. For 0x1FFFF a Word
// gives -1 and a Byte gives 255, while a Pointer keeps the full value.
intptr_t narrow(Kind kind, intptr_t argument) {
    switch (kind) {
        case Kind::Word: return static_cast<int16_t>(argument);
        case Kind::Long: return static_cast<int32_t>(argument);
        case Kind::Byte: return static_cast<uint8_t>(argument);
        case Kind::Pointer: return argument;
        case Kind::None: break;
    }
    return 0;
}

// A default-constructed id belongs to no thread and means that the role is still open.
std::atomic<std::thread::id> s_runtimeThread{};

}  // namespace

// The exchange succeeds only while no thread holds the role, and then the caller takes it. When it
// fails, it loads the stored id into `expected`, so the second comparison tells whether the caller
// already holds the role. Asking can therefore claim the role: if another thread might ask first,
// setRuntimeThread has to run before that.
bool onRuntimeThread() {
    std::thread::id expected{};
    const std::thread::id self = std::this_thread::get_id();
    return s_runtimeThread.compare_exchange_strong(expected, self) || expected == self;
}

// Replaces an earlier claim too; an empty id opens the role again to the next thread that asks.
void setRuntimeThread(std::thread::id thread) {
    s_runtimeThread = thread;
}

extern "C" int16_t engineCallback(int32_t op, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, intptr_t p5) {
    // Only the low 16 bits of the op count, so 0x1000A is served as op 10.
    const auto code = static_cast<int16_t>(op);
    // The thread check comes last because it can claim the role, which an op out of range must not
    // do. It also comes before the frame stack is touched, so other threads never reach it.
    if (code < external::kFirstOp || code > external::kLastOp || !onRuntimeThread()) return 0;
    CallFrame* frame = callFrames().currentFrame();
    // Once a service has failed fatally, all further ops of that entry call answer 0, so no
    // service runs on top of the failure and the first error is not replaced.
    if (!frame || frame->fatal) return 0;
    // The range check above keeps the index inside the table: op 28 takes row 18.
    const Row& row = kServices[static_cast<size_t>(code - external::kFirstOp)];
    if (!row.service) return 0;
    Arguments arguments{*frame, {p1, p2, p3, p4, p5}};
    for (size_t index = 0; index < row.kinds.size(); ++index)
        arguments.p[index] = narrow(row.kinds[index], arguments.p[index]);
    // Nothing may unwind through the external's frames: a fatal error waits until the entry has returned.
    try {
        return row.service(arguments);
    } catch (...) {
        // Has to run inside the handler, since the current exception exists only there. The
        // external just sees the answer 0 and carries on until it returns.
        frame->latchCurrentException();
    }
    return 0;
}

}  // namespace pardo::interop
