#pragma once

namespace pardo {

class MethodInstance;

/// The alerts, the beep and the working message (commands 140 to 146 and 225).
void registerMessageCommands();

/// Whether the instance opened the working message that shows now; the end of a queue run then closes it.
bool ownsWorkingMessage(const MethodInstance* instance);
/// The working message has an owner that opened it with command 143.
bool workingMessageHasOwner();
void forgetWorkingMessageOwner();

}  // namespace pardo
