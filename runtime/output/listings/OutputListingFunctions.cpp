/*
 * Hands the system function's listing requests, with the run's output, to the timing functions.
 */
#include "runtime/output/listings/OutputListingFunctions.h"

#include "runtime/output/listings/TimingProfile.h"

namespace pardo {

bool OutputListingFunctions::runListingFunction(int32_t function, Value& result) {
    return runTimingFunction(m_output, function, result);
}

}  // namespace pardo
