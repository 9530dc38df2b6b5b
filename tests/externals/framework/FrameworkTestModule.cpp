// A module on the framework whose commands succeed or fail in each of the ways that the entry maps.
#include <stdexcept>

#include "base/srcpool/ModuleInfo.h"
#include "externals/framework/Framework.h"
#include "kesbase/bridge/KesCBWrapper.h"

KES_MODULE_INFO(.description = "Framework test", .fileName = "frameworktest.so", .group = kes::kGroupExternal);

namespace frameworktest {

constexpr int16_t kFirst = external::field::kFirstParameter;

void succeed(RuntimeCallback cb) {
    KesCBString(external::field::kResult, cb).setValue("written");
    KesCBString(kFirst, cb).setValue("done");
}

/// Writes the result field first, then fails with the code and text of its parameters.
void failWith(RuntimeCallback cb) {
    KesCBString(external::field::kResult, cb).setValue("before");
    KesCBString text(kFirst + 1, cb);
    kes::ext::fail(KesCBLong(kFirst, cb).getValue(), text.getValue());
}

void standard(RuntimeCallback cb) {
    throw std::runtime_error(KesCBString(kFirst, cb).getValue().toUtf8());
}

void other(RuntimeCallback /*cb*/) {
    throw 42;
}

void counted(RuntimeCallback cb) {
    KesCBWrapper::checkParameterCount(2, cb, kes::ext::kParameterCountCode);
}

}  // namespace frameworktest

/// For the tests: the profile starts anew, as in a module that has run no command.
extern "C" __attribute__((visibility("default"))) void frameworktestForgetProfile() {
    kes::ext::forgetProfile();
}
