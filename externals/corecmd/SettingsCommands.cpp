// Settings, language and locale, encodings, files, the process and its memory, and time stamps.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Corecmd.h"
#include "kesbase/foundation/app/CKesBaseFunctions.h"
#include "kesbase/foundation/app/CKesTranslate.h"
#include "kesbase/foundation/app/ProcessExit.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/foundation/options/CKesRegistry.h"
#include "kesbase/foundation/util/CKesLocale.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/transport/file/CKesFile.h"
#include "platform/System.h"

namespace corecmd::settings {
namespace {

constexpr const char* kLanguages[] = {"DE_DE", "EN_GB", "EN_US"};
constexpr unsigned kMemoryCounters = 9;
constexpr uint64_t kKilobyte = 1024;

CKesINIFile iniFile(const CommandParameters& parameters, unsigned fileParameter) {
    CKesINIFile file;
    if (parameters.count() >= fileParameter) {
        const KesString name = parameters.text(fileParameter).getValue();
        if (!name.isEmpty()) file.setFilename(name);
    }
    return file;
}

/// A value of /proc/self/status in bytes, such as "VmRSS"; 0 when it is missing.
uint64_t statusBytes(const std::string& status, std::string_view key) {
    const size_t at = status.find(std::string(key) + ":");
    if (at == std::string::npos) return 0;
    return std::strtoull(status.c_str() + at + key.size() + 1, nullptr, 10) * kKilobyte;
}

/// The page faults of the process, minor and major, from /proc/self/stat.
uint64_t pageFaults() {
    std::ifstream file("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The fields after the name in parentheses: state is field 3, minflt field 10, majflt field 12.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
    constexpr size_t kMinorFaults = 7;
    constexpr size_t kMajorFaults = 9;
    if (values.size() <= kMajorFaults) return 0;
    return std::stoull(values[kMinorFaults]) + std::stoull(values[kMajorFaults]);
}

KesString callCommonFunction(const char* name, std::span<const CKesVariant> arguments) {
    CKesVariant result;
    if (!globalFunctions().call(name, arguments, result)) {
        KesString reason = globalFunctions().getLastErrorText();
        reason.rtrim('\n');
        kes::ext::fail(kFailureCode, "%s", reason);
    }
    return result;
}

}  // namespace

void iniRead(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    const CKesINIFile file = iniFile(parameters, 5);
    KesString value;
    if (!file.read(parameters.text(1).getValue(), parameters.text(2).getValue(), parameters.text(3).getValue(), value))
        kes::ext::fail(kFailureCode, "INI Read failed. %s", file.getLastErrorText());
    parameters.text(4).setValue(value);
}

void iniWrite(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    CKesINIFile file = iniFile(parameters, 4);
    if (!file.write(parameters.text(1).getValue(), parameters.text(2).getValue(), parameters.text(3).getValue()))
        kes::ext::fail(kFailureCode, "INI Write failed. %s", file.getLastErrorText());
}

void settingWrite(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    const KesString scope = parameters.text(1).getValue();
    CKesRegistry::Root root = CKesRegistry::Root::CurrentUser;
    if (scope == "MACHINE") {
        root = CKesRegistry::Root::LocalMachine;
    } else if (!(scope == "USER")) {
        kes::ext::fail(kFailureCode, "Wrong scope name.");
    }
    CKesRegistry registry(root);
    if (!registry.setStringValue(parameters.text(2).getValue().c_str(), parameters.text(3).getValue().c_str(),
                                 parameters.text(4).getValue().c_str()))
        kes::ext::fail(kFailureCode, "Cannot write to registry.");
}

void setLanguage(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    CKesTranslate& translator = getGlobalTranslator();
    if (parameters.count() >= 2) parameters.text(2).setValue(translator.getLanguage());
    if (!translator.switchTo(parameters.text(1).getValue()))
        kes::ext::fail(kFailureCode, "Cannot change language. %s", translator.getLastErrorText());
}

void getLanguages(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    KesCBList list = parameters.list(1);
    unsigned row = 0;
    for (const char* language : kLanguages) list.setValue(row++, 0, language);
}

void getLocale(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    parameters.text(1).setValue(CKesLocale::getLanguage());
    if (parameters.count() >= 2) parameters.text(2).setValue(CKesLocale::getCountry());
    if (parameters.count() >= 3) parameters.text(3).setValue(CKesLocale::getCodepage());
}

void setLocale(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    const auto part = [&](unsigned k) {
        return parameters.count() >= k ? parameters.text(k).getValue() : KesString("");
    };
    CKesLocale locale;
    if (!locale.switchTo(part(1), part(2), part(3)))
        kes::ext::fail(kFailureCode, "Cannot change locale. %s", locale.getLastErrorText());
}

void getEncodings(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    CKesMemTable table;
    KesString::getUniFormats(table);
    parameters.list(1).setTable(&table);
}

void removeFile(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    CKesFile file;
    file.setFile(parameters.text(1).getValue());
    file.remove();
}

void sysExit(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    ::sysExit(parameters.longNumber(1).getValue());
}

void machineName(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    parameters.text(1).setValue(KesString::fromUtf8(platform::hostName()));
}

void memoryInfo(RuntimeCallback cb) {
    std::ifstream file("/proc/self/status");
    const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (status.empty()) kes::ext::fail(kFailureCode, "Cannot get memory information.");
    // Windows' counters as Linux has them: the working set is the resident set, the page file the virtual size;
    // there are no pool quotas.
    const uint64_t counters[kMemoryCounters] = {pageFaults(),
                                                statusBytes(status, "VmHWM"),
                                                statusBytes(status, "VmRSS"),
                                                0,
                                                0,
                                                0,
                                                0,
                                                statusBytes(status, "VmSize"),
                                                statusBytes(status, "VmPeak")};
    const CommandParameters parameters{cb};
    for (unsigned k = 1; k <= kMemoryCounters; ++k)
        parameters.text(k).setValue(KesString(std::to_string(counters[k - 1]).c_str()));
}

void timestamp(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    const KesString now = callCommonFunction("uTimestamp", {});
    parameters.text(1).setValue(now);
    if (parameters.count() <= 1) return;
    const CKesVariant arguments[] = {parameters.text(2).getValue(), now};
    parameters.text(3).setValue(callCommonFunction("uTimeDiffMs", arguments));
}

}  // namespace corecmd::settings
