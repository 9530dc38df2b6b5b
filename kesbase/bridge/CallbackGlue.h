#pragma once

#include <cstdint>

#include "base/protocol/ExternalProtocol.h"
#include "kesbase/foundation/Export.h"

/// The engine callback as plain functions, one per service, for externals. Each hides its op code and the packing of
/// its arguments: names become length-byte texts of at most 254 characters, integers become doubles where the
/// runtime wants numbers, and pairs travel in a value block. The callback is always the last argument; none of them
/// keeps state. A call made on a thread other than the one that entered the external is handed to that thread
/// (kes::ExternalCall). Lines count from 1 and columns are the field references of the list's columns.
using RuntimeCallback = external::EngineCallback;

extern "C" {

KES_API int16_t TestFlag(RuntimeCallback cb);
KES_API int16_t DoFileOp(int16_t kind, int16_t field, uint8_t option1, uint8_t option2, RuntimeCallback cb);
KES_API int16_t DoPrepare(int16_t mode, RuntimeCallback cb);
KES_API int16_t DoUpdate(RuntimeCallback cb);
KES_API int16_t DoDelete(RuntimeCallback cb);
KES_API int16_t IncWorking(int16_t count, RuntimeCallback cb);
KES_API int16_t CloseWorking(RuntimeCallback cb);
KES_API int16_t DoRedraw(uint8_t flag, RuntimeCallback cb);
KES_API int16_t UnloadHandler(RuntimeCallback cb);
KES_API int16_t TestForCancel(RuntimeCallback cb);
KES_API int16_t DoSystemTask(RuntimeCallback cb);

/// 0 when the name names nothing.
KES_API int16_t GetFldRef(const char* name, RuntimeCallback cb);
/// The number cut toward zero to 32 bits.
KES_API int32_t GetFldInt(int16_t field, RuntimeCallback cb);
KES_API int32_t GetFldLong(int16_t field, RuntimeCallback cb);
KES_API int16_t GetFldNVal(int16_t field, double* number, RuntimeCallback cb);
KES_API int16_t SetFldVal(int16_t field, int16_t type, const void* data, RuntimeCallback cb);
KES_API int16_t SetFldInt(int16_t field, int16_t value, RuntimeCallback cb);
KES_API int16_t SetFldUInt(int16_t field, uint32_t value, RuntimeCallback cb);
KES_API int16_t SetFldLong(int16_t field, int32_t value, RuntimeCallback cb);
KES_API int16_t SetFldNVal(int16_t field, const double* number, RuntimeCallback cb);
KES_API int16_t DoClear(const char* name, RuntimeCallback cb);
KES_API int16_t SetMainFile(const char* name, RuntimeCallback cb);
KES_API int16_t DefineList(int16_t list, const char* text, RuntimeCallback cb);
KES_API int16_t PushSequence(const char* text, RuntimeCallback cb);
KES_API int16_t ShowMessage(int16_t kind, uint8_t option1, uint8_t option2, uint8_t option3, const char* text,
                            RuntimeCallback cb);
KES_API int16_t ShowWorking(uint8_t option1, uint8_t option2, uint8_t option3, uint8_t option4, const char* text,
                            RuntimeCallback cb);
/// Reading text: ask for the length (type 4) first; type 2 then writes at most `length` characters and a zero byte.
KES_API int16_t GetFldVal(int16_t field, int16_t type, int32_t length, void* buffer, RuntimeCallback cb);
KES_API int16_t GetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, int32_t length, void* buffer,
                          RuntimeCallback cb);
KES_API int32_t GetLstInt(int16_t list, int32_t line, int16_t column, RuntimeCallback cb);
KES_API int16_t GetLstNVal(int16_t list, int32_t line, int16_t column, double* number, RuntimeCallback cb);
KES_API int16_t SetLstVal(int16_t list, int32_t line, int16_t column, int16_t type, const void* data,
                          RuntimeCallback cb);
KES_API int16_t SetLstInt(int16_t list, int32_t line, int16_t column, int16_t value, RuntimeCallback cb);
KES_API int16_t SetLstNVal(int16_t list, int32_t line, int16_t column, const double* number, RuntimeCallback cb);
KES_API int16_t DoListOp(int16_t operation, int16_t list, int32_t argument, RuntimeCallback cb);
KES_API int16_t CallProcedure(const char* name, int16_t value, RuntimeCallback cb);
/// These three answer the record's flag at byte 332; GetFldInfo ends the name that it gets with a zero byte.
KES_API int16_t GetFldInfo(void* record, RuntimeCallback cb);
KES_API int16_t WindowObjInfo(void* record, RuntimeCallback cb);
KES_API int16_t ExtensionInfo(void* record, RuntimeCallback cb);
/// The running command's row number.
KES_API int16_t GetPackageId(RuntimeCallback cb);
/// The design record while the runtime sends message 3 or 4, else null.
KES_API void* GetDesignPtr(RuntimeCallback cb);
KES_API int16_t ConvHex2Bin(intptr_t text, intptr_t output, RuntimeCallback cb);
KES_API int16_t GetFuncParm(int16_t parameter, int16_t type, int32_t length, void* buffer, RuntimeCallback cb);
KES_API int32_t GetFuncParmInt2(int16_t parameter, RuntimeCallback cb);
KES_API int16_t GetListDef(int16_t list, int16_t length, void* buffer, RuntimeCallback cb);
KES_API int16_t EvalCalcString(const char* text, int16_t field, RuntimeCallback cb);
KES_API int16_t MoreListOps(int16_t list, intptr_t record, RuntimeCallback cb);
KES_API int16_t GetFormatFromObjectPtr(intptr_t record, intptr_t buffer, RuntimeCallback cb);
KES_API int16_t PurgeFldRef(int16_t field, RuntimeCallback cb);
KES_API int16_t GetNamedVal(int16_t field, const char* path, int16_t type, int32_t length, void* buffer,
                            RuntimeCallback cb);
KES_API int16_t GetNamedNVal(int16_t field, const char* path, double* number, RuntimeCallback cb);
KES_API int16_t SetNamedVal(int16_t field, const char* path, int16_t type, const void* data, RuntimeCallback cb);
KES_API int16_t SetNamedNVal(int16_t field, const char* path, const double* number, RuntimeCallback cb);
/// 1 when null, else 0.
KES_API int16_t IsNull(int16_t field, RuntimeCallback cb);
KES_API int16_t SetNull(int16_t field, RuntimeCallback cb);
/// The record's first word becomes 1 before the call unless it holds -1.
KES_API int16_t GetFldInfo2(int16_t* record, RuntimeCallback cb);
KES_API int16_t GetExtKey(intptr_t key, intptr_t text, RuntimeCallback cb);
KES_API int16_t GetExtAreaAttributes(intptr_t record, intptr_t attributes, RuntimeCallback cb);
KES_API int16_t ZarnoHelp(intptr_t file, int16_t command, intptr_t data, RuntimeCallback cb);
/// 1 when the cell is null, else 0. The column travels before the line, unlike the other list calls.
KES_API int16_t IsLstFldNull(int16_t list, int32_t line, int16_t column, RuntimeCallback cb);
KES_API int16_t GetListDefInfo(int16_t list, intptr_t record, RuntimeCallback cb);
KES_API int16_t DoScript(const char* text, intptr_t messages, RuntimeCallback cb);
/// Kept for externals written against it; does nothing.
KES_API void WindowAdded();

}  // extern "C"
