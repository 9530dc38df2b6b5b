#include "runtime/library/windows/ClassListings.h"

#include <algorithm>
#include <iterator>

#include "runtime/library/Library.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/listings/MethodListing.h"

namespace pardo {
namespace {

using Kind = LibraryClassKind;

constexpr int16_t kShown = 101;

/// One listing of the output layer: true when it was printed.
using Listing = bool (*)(OutputRuntime& output, DestinationCode code, const ClassRef& ref);

bool methodListing(OutputRuntime& output, DestinationCode code, const ClassRef& ref) {
    return listMethods(output, code, ref);
}

/// The listing of each kind. The kinds that hold methods print them; the file classes', reports' and search
/// classes' listings join here as the output layer prints them.
struct KindListing {
    Kind kind;
    Listing listing;
};
constexpr KindListing kKindListings[] = {
    {Kind::Window, &methodListing},
    {Kind::Menu, &methodListing},
};

}  // namespace

int16_t printClassListing(const ClassRef& ref) {
    OutputRuntime* output = OutputRuntime::installed();
    const std::optional<Kind> kind = ref.library ? ref.library->classKind(ref.number) : std::nullopt;
    const auto found = kind ? std::ranges::find(kKindListings, *kind, &KindListing::kind) : std::end(kKindListings);
    if (!output || found == std::end(kKindListings)) return ClassOperationHost::kNotAvailable;
    return found->listing(*output, output->destinations().settings().code, ref) ? 0 : kShown;
}

}  // namespace pardo
