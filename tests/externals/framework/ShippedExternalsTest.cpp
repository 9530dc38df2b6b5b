/*
 * Scans the installed externals folder and checks that each of five module ids leads to the
 * expected library file.
 */
#include <gtest/gtest.h>

#include <thread>

#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/EngineCallback.h"
#include "tests/support/Files.h"

namespace externals::testing {
namespace {

TEST(ShippedExternals, TheScanOfTheInstallationFindsEveryModuleByItsIds) {
    // This thread is registered as the runtime thread before the registry is created and used.
    pardo::interop::setRuntimeThread(std::this_thread::get_id());
    pardo::interop::DllRegistry registry;
    registry.scanExternals(test::installedPath("external"));
    const std::pair<uint32_t, const char*> rows[] = {
        {332374401, "corecmd.so"},  {332373333, "corefn.so"}, {5600000, "crypt.so"},
        {588112062, "SharedFn.so"}, {588130002, "vktjs.so"},
    };
    for (const auto& [id, module] : rows) {
        const auto& entries = registry.entries();
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry->id == id; });
        // Stops the test on a missing id, since the next line dereferences the iterator.
        ASSERT_NE(found, entries.end()) << id;
        // The added slash makes the whole file name count: a path ending in "mycrypt.so" would not
        // pass for "crypt.so".
        EXPECT_TRUE((*found)->modulePath.ends_with(std::string("/") + module)) << (*found)->modulePath;
    }
}

}  // namespace
}  // namespace externals::testing
