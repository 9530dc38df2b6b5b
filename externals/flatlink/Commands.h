#pragma once

#include "kesbase/bridge/CallbackGlue.h"

/// The commands of the flat-file external, one per row of flatlink.rows. Sessions, numbered from 1, each hold one
/// file; session 0 is a base session that is never open. Failures throw KesException.
namespace flatlink {

void newSession(RuntimeCallback cb);
void closeSession(RuntimeCallback cb);
void readParsed(RuntimeCallback cb);
void readRaw(RuntimeCallback cb);
void write(RuntimeCallback cb);
void count(RuntimeCallback cb);
void errorText(RuntimeCallback cb);
void setColumnDefinitions(RuntimeCallback cb);
void definitions(RuntimeCallback cb);
void newStringMapping(RuntimeCallback cb);
void newCharMapping(RuntimeCallback cb);
void lineNumber(RuntimeCallback cb);
void simulationBuffer(RuntimeCallback cb);
void findFormat(RuntimeCallback cb);

/// Made at load: the base session. Freed at the end of the process: every session and mapping.
bool attach();
bool detach();

}  // namespace flatlink
