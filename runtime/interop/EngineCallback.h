#pragma once

#include <cstdint>
#include <thread>

#include "base/protocol/ExternalProtocol.h"

namespace pardo::interop {

/// The one function through which externals use the runtime; its address is the last argument of every entry call.
/// It routes the op to its service with the arguments narrowed as the service takes them. It serves only on the
/// runtime's thread and only while an entry call is under way; anywhere else, and for unknown ops, it answers 0.
extern "C" int16_t engineCallback(int32_t op, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4, intptr_t p5);

/// The thread on which the callback serves: the one that first asks for it, unless set.
void setRuntimeThread(std::thread::id thread);
/// Whether the caller runs on that thread.
bool onRuntimeThread();

}  // namespace pardo::interop
