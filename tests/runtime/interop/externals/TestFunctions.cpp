// A function external for the runtime's tests.
#include <string>

#include "kesbase/bridge/CallbackGlue.h"
#include "kesbase/bridge/ExternalCall.h"
#include "kesbase/bridge/KesCBWrapper.h"

namespace {

// Matched against the package id of the call; Halve is therefore 3.
enum class Function : int16_t { Twice = 2, Halve };

constexpr bool kFunction = true;

}  // namespace

// Returns 0 for every message; the function's value travels through the result field, and an id
// that fits neither case leaves that field unwritten here.
extern "C" __attribute__((visibility("default"))) int16_t fnmain(int16_t message, void* /*perEntry*/,
                                                                 intptr_t /*mainWindow*/, intptr_t /*frontWindow*/,
                                                                 intptr_t /*instance*/, RuntimeCallback cb) {
    const kes::ExternalCall scope;
    if (message != static_cast<int16_t>(external::Message::Execute)) return 0;
    KesCBString result(external::field::kResult, cb);
    switch (static_cast<Function>(GetPackageId(cb))) {
        case Function::Twice: {
            // The text is joined to itself, so "ab" gives "abab".
            const KesString text = KesCBString(external::field::kFirstParameter, cb, kFunction).getValue();
            result.setValue((KesString(text) + text).c_str());
            break;
        }
        // Integer division drops the fraction towards zero: 7 gives 3 and -7 gives -3.
        case Function::Halve:
            result.setValue(
                std::to_string(KesCBLong(external::field::kFirstParameter, cb, kFunction).getValue() / 2).c_str());
            break;
    }
    return 0;
}
