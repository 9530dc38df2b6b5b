#include "procrelay/CKesApplication.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <type_traits>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "platform/SharedLibrary.h"

namespace {

bool fail(const std::string& reason) {
    CKesSystemLog::error(reason);
    return false;
}

/// So that the application finds the helper programs that are shipped with it.
bool putFirstOnSearchPath(const std::filesystem::path& folder) {
    const std::string previous = GetEnvironmentValue("PATH");
    return SetEnvironmentValue("PATH", previous.empty() ? folder.native() : folder.native() + ':' + previous);
}

std::optional<platform::SharedLibrary> loadLibrary(const std::filesystem::path& file) {
    try {
        return platform::SharedLibrary(file);
    } catch (const std::runtime_error& failure) {
        CKesSystemLog::write(CKesSystemLog::Kind::Fatal, failure.what());
        return std::nullopt;
    }
}

}  // namespace

int CKesApplication::start(int argc, char** argv) {
    if (!load()) return kLoadFailed;
    return m_instance->init(argc, argv) ? m_instance->run() : kInitFailed;
}

bool CKesApplication::load() {
    if (!putFirstOnSearchPath(kes::folderPath(kes::Folder::Library)))
        return fail("Cannot set library path. " + GetLastSystemErrorText());

    const std::string file = kes::findFile(kes::Folder::Library, std::string(kProgramName) + ".so");
    const auto library = loadLibrary(file);
    if (!library) return fail("Cannot start application.");

    const auto create = library->find<std::remove_pointer_t<CreateApplicationInstance>>(kApplicationEntryName);
    if (!create)
        return fail(fmt::format("Cannot find application entry function. {} has no {}.", file, kApplicationEntryName));

    m_instance.reset(create());
    if (!m_instance) return fail("Cannot create new instance. " + GetLastSystemErrorText());
    m_instance->setApplicationInfo(kProgramName, kProgramDescription);
    return true;
}
