/*
 * Installs the data-file, find, list, maintenance, prepare and search commands by calling each
 * family's own registration, so that start-up code needs one call and a further family is added
 * here.
 */
#include "runtime/datafiles/commands/RecordCommands.h"

#include "runtime/datafiles/commands/DataFileCommands.h"
#include "runtime/datafiles/commands/FindCommands.h"
#include "runtime/datafiles/commands/ListCommands.h"
#include "runtime/datafiles/commands/MaintenanceCommands.h"
#include "runtime/datafiles/commands/PrepareCommands.h"
#include "runtime/datafiles/commands/SearchCommands.h"

namespace pardo {

void registerRecordCommands() {
    registerDataFileCommands();
    registerFindCommands();
    registerListCommands();
    registerMaintenanceCommands();
    registerPrepareCommands();
    registerSearchCommands();
}

}  // namespace pardo
