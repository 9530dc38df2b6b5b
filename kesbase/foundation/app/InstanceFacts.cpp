// What CKesInstance tells about the installation, the product and the process.

#include <fmt/format.h>

#include <chrono>

#include "kesbase/foundation/app/CKesInstance.h"
#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/app/ModuleInfoRecord.h"
#include "kesbase/foundation/util/CKesTime.h"
#include "kesbase/foundation/util/SystemHelpers.h"
#include "platform/Path.h"
#include "platform/Process.h"

namespace {

KesString textOf(const std::filesystem::path& path) {
    return KesString::fromUtf8(path.native());
}

KesString textOf(kes::Folder folder) {
    return textOf(kes::folderPath(folder));
}

CKesTime timeAfterEpoch(std::chrono::milliseconds duration) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(duration);
    return CKesTime(seconds.count(), static_cast<int>((duration - seconds).count()));
}

}  // namespace

KesString CKesInstance::getApplicationPath() {
    return textOf(platform::programPath().remove_filename());
}

KesString CKesInstance::getApplicationFileName() {
    return textOf(platform::programPath().stem());
}

KesString CKesInstance::getApplicationINIFileName() {
    return textOf(kes::filePath(kes::Folder::Config, kes::applicationIniName()));
}

KesString CKesInstance::getLibraryPath() {
    return textOf(kes::Folder::Library);
}

KesString CKesInstance::getLogPath() {
    return textOf(kes::Folder::Log);
}

KesString CKesInstance::getConfigPath() {
    return textOf(kes::Folder::Config);
}

KesString CKesInstance::getScriptPath() {
    return textOf(kes::Folder::Scripts);
}

KesString CKesInstance::getGrammarPath() {
    return textOf(kes::Folder::Grammar);
}

KesString CKesInstance::getLanguagePath() {
    return textOf(kes::Folder::Language);
}

KesString CKesInstance::getDatabasePath() {
    return textOf(kes::Folder::Database);
}

KesString CKesInstance::getTempPath() {
    return textOf(kes::Folder::Temp);
}

std::string CKesInstance::getProductName() {
    return getOwnModuleInfo()->productName.data();
}

std::string CKesInstance::getProductID() {
    return getOwnModuleInfo()->productId.data();
}

std::string CKesInstance::getProductVersionStr() {
    const ModuleInfoRecord& info = *getOwnModuleInfo();
    return fmt::format("{}.{}.{}.{}", info.versionMajor, info.versionMinor, info.versionRelease, info.versionBuild);
}

std::string CKesInstance::getProductDesc() {
    return "Data extraction and transformation system";
}

std::string CKesInstance::getModuleDesc() {
    return getOwnModuleInfo()->description.data();
}

KesString CKesInstance::getProcessID() {
    return KesString(std::to_string(platform::processId()));
}

KesString CKesInstance::getProcessUserName() {
    return KesString::fromUtf8(GetCurrentUserName());
}

CKesTime CKesInstance::getStartTime() {
    const auto now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    return timeAfterEpoch(now.time_since_epoch() - platform::processTimes().elapsed);
}

CKesTime CKesInstance::getUpTime() {
    return timeAfterEpoch(platform::processTimes().elapsed);
}

CKesTime CKesInstance::getKernelTime() {
    return timeAfterEpoch(platform::processTimes().kernel);
}

CKesTime CKesInstance::getUserTime() {
    return timeAfterEpoch(platform::processTimes().user);
}
