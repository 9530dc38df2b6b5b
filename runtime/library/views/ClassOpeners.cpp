/*
 * Keeps one table for the whole program from open code to opener: registering replaces the code's
 * entry, and opening calls it or answers false when it is missing or empty.
 */
#include "runtime/library/views/ClassOpeners.h"

#include <unordered_map>

namespace pardo {
namespace {

std::unordered_map<int, ClassOpener>& openers() {
    static std::unordered_map<int, ClassOpener> registered;
    return registered;
}

}  // namespace

void registerClassOpener(int code, ClassOpener opener) {
    openers()[code] = std::move(opener);
}

bool openClassByCode(const ClassRef& ref, int code, int position) {
    const auto found = openers().find(code);
    if (found == openers().end() || !found->second) return false;
    found->second(ref, position);
    return true;
}

}  // namespace pardo
