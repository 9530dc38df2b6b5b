#include "runtime/datafiles/commands/RecordCommands.h"

#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/commands/SearchCommands.h"

namespace pardo {

void registerRecordCommands() {
    registerListCommands();
    registerSearchCommands();
}

}  // namespace pardo
