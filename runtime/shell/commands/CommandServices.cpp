/*
 * Asks the Service registry on each call and keeps no reference itself.
 */
#include "runtime/shell/commands/CommandServices.h"

namespace pardo {

CommandServices& commandServices() {
    return Service<CommandServices>::get();
}

}  // namespace pardo
