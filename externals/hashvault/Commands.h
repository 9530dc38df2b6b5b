#pragma once

#include "kesbase/bridge/CallbackGlue.h"

/// The commands of the hash-table external, one per row of hashvault.rows. Sessions 1 to 254 each hold one table;
/// parameter 1 is the session number. Failures throw KesException.
namespace hashvault {

void openTable(RuntimeCallback cb);
void closeTable(RuntimeCallback cb);
void writeValue(RuntimeCallback cb);
void readValue(RuntimeCallback cb);
void deleteTable(RuntimeCallback cb);
void getFirst(RuntimeCallback cb);
void getNext(RuntimeCallback cb);
void lastError(RuntimeCallback cb);
void writeList(RuntimeCallback cb);
void statistics(RuntimeCallback cb);

}  // namespace hashvault
