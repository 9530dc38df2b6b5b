/*
 * Routes the command numbers of absent features to one shared handler, absentCommand, once
 * registerAbsentCommands has run.
 */
#include "runtime/methods/execution/AbsentFeatures.h"

#include "runtime/methods/execution/CommandTable.h"

namespace pardo {

namespace {

constexpr CommandRow kAbsentCommands[] = {
    {125, 136, absentCommand},
    {138, 139, absentCommand},
    {148, 150, absentCommand},
};

}  // namespace

void registerAbsentCommands() {
    command_table::registerFamily(kAbsentCommands);
}

}  // namespace pardo
