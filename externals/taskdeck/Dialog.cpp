// Row 13: the job's property pages.
#include "externals/taskdeck/Commands.h"
#include "kesbase/foundation/log/Log.h"

namespace taskdeck {
namespace {

enum Code : int32_t { DialogNotFound = 46, NoPages = 51, NotShown = 52 };
constexpr uint32_t kAllPages = 1 | 2 | 4;

}  // namespace

void showDialog(RuntimeCallback cb) {
    const kes::ext::CommandParameters parameters{cb};
    parameters.require(1);
    lookUp(parameters, DialogNotFound);
    const auto pages = static_cast<uint32_t>(parameters.shortNumber(2).getValue()) & kAllPages;
    if (pages == 0) fail(NoPages, "No property pages selected");
    KES_LOG_WARN("This installation has no property pages for jobs.");
    fail(NotShown, "Unable to create property page");
}

}  // namespace taskdeck
