/*
 * Turns plain C calls into engine callback calls: the wrappers pack their arguments into at most
 * five pointer-sized slots and hand them, with an op code, through the local call helper to
 * kes::ExternalCall::invoke. Texts are first copied into a CallbackText on the stack, and numbers,
 * value blocks and result variables are passed by address, so these locals have to live until the
 * callback returns. The integer readers start from a zeroed double, let the callback fill it and
 * cut the result to 32 bits.
 */
#include "kesbase/bridge/CallbackGlue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "kesbase/bridge/ExternalCall.h"

namespace {

using external::Op;

/// A name or text as the callback takes it: a length byte, at most 254 characters, and a zero byte unless cut.
class CallbackText {
public:
    // A null source gives an empty text. The scan stops one character past the limit, which is
    // enough to tell a text that fits from one that has to be cut: 300 characters scan as 255 and
    // keep 254, while 5 characters give the length byte 5, the characters and a zero byte.
    explicit CallbackText(const char* source) {
        const size_t length = source ? strnlen(source, external::kMaxCallbackText + 1) : 0;
        const size_t kept = std::min(length, external::kMaxCallbackText);
        m_bytes[0] = static_cast<char>(kept);
        if (kept) std::memcpy(&m_bytes[1], source, kept);
        if (length <= external::kMaxCallbackText) m_bytes[1 + kept] = '\0';
    }
    // The address points into this object and is valid only while it lives, which is why the
    // wrappers hold their text in a local variable across the call.
    intptr_t argument() const { return reinterpret_cast<intptr_t>(m_bytes.data()); }

private:
    static constexpr size_t kSize = 256;
    std::array<char, kSize> m_bytes{};
};

intptr_t pointer(const void* data) {
    return reinterpret_cast<intptr_t>(data);
}

// Slots that a wrapper leaves out go as 0. Signed arguments widen with their sign, so a field of
// -1 arrives as -1, while uint8_t options arrive as 0 to 255.
int16_t call(RuntimeCallback cb, Op op, intptr_t p1 = 0, intptr_t p2 = 0, intptr_t p3 = 0, intptr_t p4 = 0,
             intptr_t p5 = 0) {
    return kes::ExternalCall::invoke(cb, op, p1, p2, p3, p4, p5);
}

// NaN and the infinities become 0. The clamp has to come before the cast, because converting a
// double outside the int32_t range is undefined behaviour: 3e9 gives 2147483647, and -2.9 is cut
// to -2.
int32_t cutToInt(double number) {
    if (!std::isfinite(number)) return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(number), double(INT32_MIN), double(INT32_MAX)));
}

// The callback gets the address of the by-value parameter, which stays valid until this function
// returns. The 16-bit and 32-bit integers that come here fit a double exactly.
int16_t numberCall(RuntimeCallback cb, Op op, intptr_t p1, double number) {
    return call(cb, op, p1, pointer(&number));
}

// Copying the bytes avoids assuming that a raw record is aligned for int16_t.
int16_t recordFlag(const void* record) {
    int16_t flag = 0;
    std::memcpy(&flag, static_cast<const char*>(record) + external::info_record::kFlag, sizeof flag);
    return flag;
}

}  // namespace

extern "C" {

int16_t TestFlag(RuntimeCallback cb) {
    return call(cb, Op::TestFlag);
}
int16_t DoFileOp(int16_t kind, int16_t field, uint8_t option1, uint8_t option2, RuntimeCallback cb) {
    return call(cb, Op::DoFileOp, kind, field, option1, option2);
}
int16_t DoPrepare(int16_t mode, RuntimeCallback cb) {
    return call(cb, Op::DoPrepare, mode);
}
int16_t DoUpdate(RuntimeCallback cb) {
    return call(cb, Op::DoUpdate);
}
int16_t DoDelete(RuntimeCallback cb) {
    return call(cb, Op::DoDelete);
}
int16_t IncWorking(int16_t count, RuntimeCallback cb) {
    return call(cb, Op::IncWorking, count);
}
int16_t CloseWorking(RuntimeCallback cb) {
    return call(cb, Op::CloseWorking);
}
int16_t DoRedraw(uint8_t flag, RuntimeCallback cb) {
    return call(cb, Op::DoRedraw, flag);
}
int16_t UnloadHandler(RuntimeCallback cb) {
    return call(cb, Op::UnloadHandler);
}
int16_t TestForCancel(RuntimeCallback cb) {
    return call(cb, Op::TestForCancel);
}
int16_t DoSystemTask(RuntimeCallback cb) {
    return call(cb, Op::DoSystemTask);
}

int16_t GetFldRef(const char* name, RuntimeCallback cb) {
    const CallbackText text(name);
    return call(cb, Op::GetFldRef, text.argument());
}
int32_t GetFldInt(int16_t field, RuntimeCallback cb) {
    // This 0 is the answer if the callback writes no number, since the status of the call is
    // dropped.
    double number = 0;
    GetFldNVal(field, &number, cb);
    return cutToInt(number);
}
int32_t GetFldLong(int16_t field, RuntimeCallback cb) {
    return GetFldInt(field, cb);
}
int16_t GetFldNVal(int16_t field, double* number, RuntimeCallback cb) {
    return call(cb, Op::GetFldNumber, field, pointer(number));
}
int16_t SetFldVal(int16_t field, int16_t type, const void* data, RuntimeCallback cb) {
    return call(cb, Op::SetFldVal, field, type, pointer(data));
}
int16_t SetFldInt(int16_t field, int16_t value, RuntimeCallback cb) {
    return numberCall(cb, Op::SetFldNumber, field, value);
}
int16_t SetFldUInt(int16_t field, uint32_t value, RuntimeCallback cb) {
    // The value stays unsigned on its way to double: 4294967295 arrives as that number and not as
    // -1.
    return numberCall(cb, Op::SetFldNumber, field, static_cast<double>(static_cast<uint64_t>(value)));
}
int16_t SetFldLong(int16_t field, int32_t value, RuntimeCallback cb) {
    return numberCall(cb, Op::SetFldNumber, field, value);
}
int16_t SetFldNVal(int16_t field, const double* number, RuntimeCallback cb) {
    return call(cb, Op::SetFldNumber, field, pointer(number));
}
int16_t DoClear(const char* name, RuntimeCallback cb) {
    const CallbackText text(name);
    return call(cb, Op::DoClear, text.argument());
}
int16_t SetMainFile(const char* name, RuntimeCallback cb) {
    const CallbackText text(name);
    return call(cb, Op::SetMainFile, text.argument());
}
int16_t DefineList(int16_t list, const char* text, RuntimeCallback cb) {
    const CallbackText definition(text);
    return call(cb, Op::DefineList, list, definition.argument());
}
int16_t PushSequence(const char* text, RuntimeCallback cb) {
    const CallbackText sequence(text);
    return call(cb, Op::PushSequence, sequence.argument());
}
int16_t ShowMessage(int16_t kind, uint8_t option1, uint8_t option2, uint8_t option3, const char* text,
                    RuntimeCallback cb) {
    const CallbackText message(text);
    return call(cb, Op::ShowMessage, kind, option1, option2, option3, message.argument());
}
int16_t ShowWorking(uint8_t option1, uint8_t option2, uint8_t option3, uint8_t option4, const char* text,
                    RuntimeCallback cb) {
    const CallbackText message(text);
    return call(cb, Op::ShowWorking, option1, option2, option3, option4, message.argument());
}
int16_t GetFldVal(int16_t field, int16_t type, int32_t length, void* buffer, RuntimeCallback cb) {
    return call(cb, Op::GetFldVal, field, type, length, pointer(buffer));
}
int16_t GetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, int32_t length, void* buffer,
                  RuntimeCallback cb) {
    // Six values have to fit in five slots, so line and length share a block, line first. The
    // block is passed by address and lives until the call returns.
    const external::ValueBlock where{line, length};
    return call(cb, Op::GetLstVal, list, column, type, pointer(buffer), pointer(&where));
}
int32_t GetLstInt(int16_t list, int32_t line, int16_t column, RuntimeCallback cb) {
    double number = 0;
    GetLstNVal(list, line, column, &number, cb);
    return cutToInt(number);
}
int16_t GetLstNVal(int16_t list, int32_t line, int16_t column, double* number, RuntimeCallback cb) {
    return call(cb, Op::GetLstNumber, list, line, column, pointer(number));
}
int16_t SetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, const void* data, RuntimeCallback cb) {
    return call(cb, Op::SetLstVal, list, line, column, type, pointer(data));
}
int16_t SetLstInt(int16_t list, int32_t line, int16_t column, int16_t value, RuntimeCallback cb) {
    // numberCall has room for one argument ahead of the number, and here three come first, so the
    // double is made locally.
    const double number = value;
    return call(cb, Op::SetLstNumber, list, line, column, pointer(&number));
}
int16_t SetLstNVal(int16_t list, int32_t line, int16_t column, const double* number, RuntimeCallback cb) {
    return call(cb, Op::SetLstNumber, list, line, column, pointer(number));
}
int16_t DoListOp(int16_t operation, int16_t list, int32_t argument, RuntimeCallback cb) {
    return call(cb, Op::DoListOp, operation, list, argument);
}
int16_t CallProcedure(const char* name, int16_t value, RuntimeCallback cb) {
    const CallbackText text(name);
    return call(cb, Op::CallProcedure, text.argument(), value);
}
int16_t GetFldInfo(void* record, RuntimeCallback cb) {
    // The callback's own result is dropped. The answer is read from the record after the call, so
    // the record must not be null.
    call(cb, Op::GetFldInfo, pointer(record));
    auto* bytes = static_cast<unsigned char*>(record);
    // Read as an unsigned byte, so lengths above 127 do not turn negative. A name shorter than
    // kMaxName gets its zero byte right after the last character; a longer one gets none, so
    // readers must then go by the length.
    const size_t length = bytes[external::info_record::kNameLength];
    if (length < external::info_record::kMaxName) bytes[external::info_record::kName + length] = 0;
    return recordFlag(record);
}
int16_t WindowObjInfo(void* record, RuntimeCallback cb) {
    call(cb, Op::WindowObjInfo, pointer(record));
    return recordFlag(record);
}
int16_t ExtensionInfo(void* record, RuntimeCallback cb) {
    call(cb, Op::ExtensionInfo, pointer(record));
    return recordFlag(record);
}
int16_t GetPackageId(RuntimeCallback cb) {
    int16_t row = 0;
    call(cb, Op::GetPackageId, pointer(&row));
    return row;
}
void* GetDesignPtr(RuntimeCallback cb) {
    // The callback receives the address of this pointer, not of a record, and stores the record's
    // address in it.
    void* record = nullptr;
    call(cb, Op::GetDesignPtr, pointer(&record));
    return record;
}
int16_t ConvHex2Bin(intptr_t text, intptr_t output, RuntimeCallback cb) {
    return call(cb, Op::ConvHex2Bin, text, output);
}
int16_t GetFuncParm(int16_t parameter, int16_t type, int32_t length, void* buffer, RuntimeCallback cb) {
    return call(cb, Op::GetFuncParm, parameter, type, length, pointer(buffer));
}
int32_t GetFuncParmInt2(int16_t parameter, RuntimeCallback cb) {
    double number = 0;
    // Asks for the parameter as a number, so the buffer is a double and the length is its size;
    // the result is then cut like a field's.
    GetFuncParm(parameter, static_cast<int16_t>(external::ValueType::Number), sizeof number, &number, cb);
    return cutToInt(number);
}
int16_t GetListDef(int16_t list, int16_t length, void* buffer, RuntimeCallback cb) {
    return call(cb, Op::GetListDef, list, length, pointer(buffer));
}
int16_t EvalCalcString(const char* text, int16_t field, RuntimeCallback cb) {
    const CallbackText calculation(text);
    return call(cb, Op::EvalCalcString, calculation.argument(), field);
}
int16_t MoreListOps(int16_t list, intptr_t record, RuntimeCallback cb) {
    return call(cb, Op::MoreListOps, list, record);
}
int16_t GetFormatFromObjectPtr(intptr_t record, intptr_t buffer, RuntimeCallback cb) {
    return call(cb, Op::GetFormatFromObjectPtr, record, buffer);
}
int16_t PurgeFldRef(int16_t field, RuntimeCallback cb) {
    return call(cb, Op::PurgeFldRef, field);
}
int16_t GetNamedVal(int16_t field, const char* path, int16_t type, int32_t length, void* buffer, RuntimeCallback cb) {
    const CallbackText text(path);
    // Path and buffer travel as a pair, path first, in the fourth slot. The path entry points into
    // the local text, so both text and block must outlive the call.
    const external::ValueBlock block{text.argument(), pointer(buffer)};
    return call(cb, Op::GetNamedVal, field, type, length, pointer(&block));
}
int16_t GetNamedNVal(int16_t field, const char* path, double* number, RuntimeCallback cb) {
    const CallbackText text(path);
    return call(cb, Op::GetNamedNVal, field, text.argument(), pointer(number));
}
int16_t SetNamedVal(int16_t field, const char* path, int16_t type, const void* data, RuntimeCallback cb) {
    const CallbackText text(path);
    // With no length to pass, the pair moves up to the third slot; it is otherwise built as in
    // GetNamedVal.
    const external::ValueBlock block{text.argument(), pointer(data)};
    return call(cb, Op::SetNamedVal, field, type, pointer(&block));
}
int16_t SetNamedNVal(int16_t field, const char* path, const double* number, RuntimeCallback cb) {
    const CallbackText text(path);
    return call(cb, Op::SetNamedNVal, field, text.argument(), pointer(number));
}
int16_t IsNull(int16_t field, RuntimeCallback cb) {
    // Every nonzero answer becomes 1, so callers may compare with 1.
    return call(cb, Op::IsNull, field) ? 1 : 0;
}
int16_t SetNull(int16_t field, RuntimeCallback cb) {
    return call(cb, Op::SetNull, field);
}
int16_t GetFldInfo2(int16_t* record, RuntimeCallback cb) {
    constexpr int16_t kKeep = -1;
    // A first word of 0 or 7 becomes 1, -1 stays, and a null record is passed on untouched.
    if (record && *record != kKeep) *record = 1;
    return call(cb, Op::GetFldInfo2, pointer(record));
}
int16_t GetExtKey(intptr_t key, intptr_t text, RuntimeCallback cb) {
    return call(cb, Op::GetExtKey, key, text);
}
int16_t GetExtAreaAttributes(intptr_t record, intptr_t attributes, RuntimeCallback cb) {
    return call(cb, Op::GetExtAreaAttributes, record, attributes);
}
int16_t ZarnoHelp(intptr_t file, int16_t command, intptr_t data, RuntimeCallback cb) {
    return call(cb, Op::ZarnoHelp, file, command, data);
}
int16_t IsLstFldNull(int16_t list, int32_t line, int16_t column, RuntimeCallback cb) {
    return call(cb, Op::IsLstFldNull, list, column, line) ? 1 : 0;
}
int16_t GetListDefInfo(int16_t list, intptr_t record, RuntimeCallback cb) {
    return call(cb, Op::GetListDefInfo, list, record);
}
int16_t DoScript(const char* text, intptr_t messages, RuntimeCallback cb) {
    // Only the first 254 characters of a longer script are passed on; messages goes through as the
    // integer given.
    const CallbackText script(text);
    return call(cb, Op::DoScript, script.argument(), messages);
}
void WindowAdded() {}

}  // extern "C"
