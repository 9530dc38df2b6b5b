#include "kesbase/foundation/util/SystemHelpers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "kesbase/foundation/log/CKesSystemLog.h"
#include "platform/Environment.h"
#include "platform/FileStatus.h"
#include "platform/Path.h"
#include "platform/System.h"

namespace {

thread_local std::string lastLibraryError;

void reportLibraryError(std::string text) {
    CKesSystemLog::write(CKesSystemLog::Kind::Fatal, text);
    lastLibraryError = std::move(text);
}

/// The result of `action`, or an empty one when the system refuses.
template <typename Action>
auto orEmpty(Action action) -> decltype(action()) {
    try {
        return action();
    } catch (const std::system_error& error) {
        errno = error.code().value();
        return {};
    }
}

}  // namespace

std::string GetCurrentUserName() {
    return platform::userName();
}

std::string GetHostComputerName() {
    return platform::hostName();
}

std::string GetProgramFileName() {
    return orEmpty([] { return platform::programPath().string(); });
}

std::string GetPlatformName() {
    return platform::systemName();
}

std::string GetOSVersionText() {
    return platform::systemName() + ' ' + platform::systemRelease();
}

std::string GetOSVersionNumber() {
    const std::string release = platform::systemRelease();
    return release.substr(0, release.find_first_not_of("0123456789", release.find('.') + 1));
}

std::string GetProcessorName() {
    const std::string machine = platform::machineName();
    return machine.starts_with("x86") ? "Intel" : machine;
}

std::string GetSystemErrorText(int code) {
    const char* text = strerrordesc_np(code);
    return text ? std::string(text) + '\n' : std::string();
}

std::string GetLastSystemErrorText() {
    return GetSystemErrorText(errno);
}

kes::ModuleHandle LoadModule(std::string_view path) {
    lastLibraryError.clear();
    try {
        return platform::SharedLibrary(platform::toPath(path));
    } catch (const std::runtime_error& error) {
        reportLibraryError(error.what());
        return std::nullopt;
    }
}

void* GetModuleFunction(const kes::ModuleHandle& module, const std::string& name) {
    lastLibraryError.clear();
    void* function = module ? module->find<void>(name.c_str()) : nullptr;
    if (!function) reportLibraryError("The function '" + name + "' was not found in the module.");
    return function;
}

bool FreeModule(kes::ModuleHandle& module) {
    lastLibraryError.clear();
    if (!module) {
        reportLibraryError("There is no module to free.");
        return false;
    }
    module.reset();
    return true;
}

std::string GetLastLibraryError() {
    return lastLibraryError;
}

bool CreateUniqueId(kes::UniqueId& id) {
    // RFC 4122: the version in the high four bits of one byte, the variant in the high two of another.
    constexpr size_t kVersionByte = 6;
    constexpr size_t kVariantByte = 8;
    return orEmpty([&id] {
        platform::fillRandom(id);
        id[kVersionByte] = (id[kVersionByte] & 0x0FU) | 0x40U;
        id[kVariantByte] = (id[kVariantByte] & 0x3FU) | 0x80U;
        return true;
    });
}

kes::PathParts SplitPath(std::string_view path) {
    const std::string_view folder = path.substr(0, path.find_last_of("/\\") + 1);
    const std::string_view file = path.substr(folder.size());
    const size_t point = std::min(file.rfind('.'), file.size());
    return {std::string(folder), std::string(file.substr(0, point)), std::string(file.substr(point))};
}

bool RemoveFile(std::string_view path) {
    return orEmpty([path] {
        platform::removeFile(platform::toPath(path));
        return true;
    });
}

bool MakeDirectory(std::string_view path) {
    return orEmpty([path] { return std::filesystem::create_directory(platform::toPath(path)); });
}

bool SetEnvironmentValue(const std::string& name, const std::string& value) {
    return platform::setEnvironmentVariable(name, value);
}

std::string GetEnvironmentValue(const std::string& name) {
    return platform::environmentVariable(name);
}

void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

kes::SignalHandler SetSignalHandler(int signalNumber, kes::SignalHandler handler) {
    return std::signal(signalNumber, handler);
}
