#include "tessnode/grid/console/Diagnosis.h"

#include <fmt/format.h>

#include "kesbase/db/plugin/Catalog.h"
#include "kesbase/db/session/CKesDBInterface.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/table/CKesMemTable.h"

namespace grid {
namespace {

constexpr const char* kAvailable = "yes";

std::string heading(const char* title) {
    constexpr const char* kRule = "------------------------------------------";
    return fmt::format("{0}\n{1}\n{0}\n", kRule, title);
}

std::string interfaceLines() {
    using Column = kes::InterfaceList;
    CKesMemTable list;
    if (!CKesDBInterface().getInterfaces(list)) {
        CKesSystemLog::error("Interface list not available.");
        return {};
    }
    std::string lines;
    for (size_t row = 0; row < list.getRowCount(); ++row) {
        const auto cell = [&](size_t column) { return list.getKesStringValue(column, row).toUtf8(); };
        const bool isUsable = cell(Column::kHidden) == "1" || cell(Column::kLoadable) == "1";
        lines += fmt::format(" {:<20}: {}\n", cell(Column::kDescription),
                             isUsable ? kAvailable : "not loadable. Check path or installation.");
    }
    return lines;
}

}  // namespace

std::string diagnosis() {
    const std::string services = fmt::format(" Node Communication : {0}\n Project Engine     : {0}\n", kAvailable);
    return heading("Services available") + services + "\n" + heading("Interfaces available") + interfaceLines() +
           "\n\n";
}

}  // namespace grid
