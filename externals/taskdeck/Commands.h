#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "externals/framework/Parameters.h"
#include "externals/taskdeck/Job.h"
#include "externals/taskdeck/JobStore.h"
#include "kesbase/foundation/core/CKesVariant.h"

/// What the scheduler's commands share: the store, the job lookup and the module's failures.
namespace taskdeck {

/// A KesException of this module, logged at ERROR.
[[noreturn]] void fail(int32_t code, const KesString& text, const CKesVariant& argument = {});

const JobStore& store();

/// The job named by parameter 1, exactly; fails with `notFound` and "Job not found" when there is none.
Job lookUp(const kes::ext::CommandParameters& parameters, int32_t notFound);

/// Changes the stored job under the store's lock, so that what a run or another process records meanwhile is kept;
/// fails with `code` and "Could not save object" when it cannot. What `edit` throws leaves the job as it was.
void change(const std::string& name, const std::function<void(Job&)>& edit, int32_t code);

/// The program of the installation that runs jobs, beside this module's folder.
std::filesystem::path runnerProgram();

/// The main window that the runtime passed to the latest call of the entry.
intptr_t mainWindow();

/// Writes an unsigned number as its decimal text.
inline void setNumber(KesCBList& list, unsigned row, unsigned column, uint32_t value) {
    list.setValue(row, column, KesString(std::to_string(value)));
}

/// A moment as the job lists show it: 18 digits, "YYYYMMDDHHmmssmmmm".
std::string timeText(const LocalTime& time);

/// Makes sure that the runner wakes each minute (WakeUnit.cpp); the reason when it cannot.
std::string ensureWake();

}  // namespace taskdeck
