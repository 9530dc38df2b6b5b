#pragma once

#include "runtime/methods/execution/ListingFunctions.h"
#include "runtime/output/OutputRuntime.h"

namespace pardo {

/// The system function's listings on the run's output.
class OutputListingFunctions final : public ListingFunctions {
public:
    explicit OutputListingFunctions(OutputRuntime& output) : m_output(output) {}
    bool runListingFunction(int32_t function, Value& result) override;

private:
    OutputRuntime& m_output;
};

}  // namespace pardo
