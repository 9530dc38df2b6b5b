#include "procrelay/CKesApplication.h"

#include <filesystem>
#include <string>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/CKesSystemLog.h"
#include "kesbase/foundation/util/SystemHelpers.h"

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

}  // namespace

int CKesApplication::start(int argc, char** argv) {
    if (!load()) return kLoadFailed;
    return m_instance->init(argc, argv) ? m_instance->run() : kInitFailed;
}

bool CKesApplication::load() {
    if (!putFirstOnSearchPath(kes::folderPath(kes::Folder::Library)))
        return fail("Cannot set library path. " + GetLastSystemErrorText());

    const std::string file = kes::findFile(kes::Folder::Library, std::string(kProgramName) + ".so");
    const auto library = LoadModule(file);
    if (!library) return fail("Cannot start application.");

    const auto create = reinterpret_cast<CreateApplicationInstance>(GetModuleFunction(library, kApplicationEntryName));
    if (!create) return fail("Cannot find application entry function. " + GetLastLibraryError());

    m_instance.reset(create());
    if (!m_instance) return fail("Cannot create new instance. " + GetLastSystemErrorText());
    m_instance->setApplicationInfo(kProgramName, kProgramDescription);
    return true;
}
