// Data sources of the ODBC driver manager: added, changed and removed through its installer library.
#include <dlfcn.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "Corecmd.h"

namespace corecmd::settings {
namespace {

// The installer's entries, as its interface defines them.
using ConfigDataSource = int (*)(void* parent, unsigned short request, const char* driver, const char* attributes);
using InstallerError = short (*)(unsigned short record, unsigned int* code, char* message, unsigned short size,
                                 unsigned short* length);
using WriteDsnToIni = int (*)(const char* dsn, const char* driver);
using RemoveDsnFromIni = int (*)(const char* dsn);
using WriteProfileString = int (*)(const char* section, const char* entry, const char* value, const char* file);
using GetProfileString = int (*)(const char* section, const char* entry, const char* fallback, char* value, int size,
                                 const char* file);
using SetConfigMode = int (*)(unsigned short mode);

enum Request : unsigned short { Add = 1, Config, Remove, SystemAdd, SystemConfig, SystemRemove, DefaultRemove };
constexpr std::pair<const char*, Request> kRequests[] = {
    {"add", Add},
    {"config", Config},
    {"remove", Remove},
    {"sys add", SystemAdd},
    {"sys config", SystemConfig},
    {"sys remove", SystemRemove},
    {"default remove", DefaultRemove},
};

constexpr unsigned short kBothModes = 0;
constexpr unsigned short kSystemMode = 2;
constexpr short kNoMoreRecords = 100;
constexpr short kRecordFailed = -1;
constexpr unsigned short kMaxRecords = 8;
constexpr size_t kMessageSize = 512;
constexpr int kProfileSize = 1024;
constexpr const char* kSources = "odbc.ini";
constexpr const char* kDrivers = "odbcinst.ini";

template <class Entry>
Entry entry(const char* name) {
    return reinterpret_cast<Entry>(dlsym(odbcInstaller(), name));
}

/// The attributes "key=value", separated by ";" or by zero bytes.
std::vector<std::pair<std::string, std::string>> attributePairs(const std::string& attributes) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t start = 0; start < attributes.size();) {
        const size_t end = std::min(attributes.find_first_of(std::string_view(";\0", 2), start), attributes.size());
        const std::string pair = attributes.substr(start, end - start);
        if (const size_t equals = pair.find('='); equals != std::string::npos)
            pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

/// The installer's messages, each without its closing blanks and full stops, followed by ". ".
std::string installerErrors(InstallerError installerError) {
    std::string collected;
    for (unsigned short record = 1; record <= kMaxRecords; ++record) {
        unsigned int code = 0;
        std::array<char, kMessageSize> message{};
        unsigned short length = 0;
        const short result = installerError(record, &code, message.data(), kMessageSize, &length);
        if (result == kNoMoreRecords || result == kRecordFailed) break;
        std::string text(message.data());
        text.erase(text.find_last_not_of(' ') + 1);
        text.erase(text.find_last_not_of('.') + 1);
        if (!text.empty()) collected += text + ". ";
    }
    return collected;
}

/// A driver that the driver manager knows but that has no set-up routine of its own.
bool hasNoSetup(const std::string& driver) {
    const auto profile = entry<GetProfileString>("SQLGetPrivateProfileString");
    if (!profile) return false;
    std::array<char, kProfileSize> value{};
    profile(driver.c_str(), "Driver", "", value.data(), kProfileSize, kDrivers);
    if (value[0] == '\0') return false;
    value.fill('\0');
    profile(driver.c_str(), "Setup", "", value.data(), kProfileSize, kDrivers);
    return value[0] == '\0';
}

/// Writes or removes the source as the driver's set-up routine would.
bool writeSource(Request request, const std::string& driver, const std::string& attributes) {
    const auto writeDsn = entry<WriteDsnToIni>("SQLWriteDSNToIni");
    const auto removeDsn = entry<RemoveDsnFromIni>("SQLRemoveDSNFromIni");
    const auto writeString = entry<WriteProfileString>("SQLWritePrivateProfileString");
    const auto setMode = entry<SetConfigMode>("SQLSetConfigMode");
    if (!writeDsn || !removeDsn || !writeString || !setMode) return false;
    std::string dsn;
    const auto pairs = attributePairs(attributes);
    for (const auto& [key, value] : pairs)
        if (key == "DSN") dsn = value;
    if (dsn.empty()) return false;
    const bool system = request == SystemAdd || request == SystemConfig || request == SystemRemove;
    setMode(system ? kSystemMode : kBothModes);
    bool ok = true;
    if (request == Remove || request == SystemRemove) {
        ok = removeDsn(dsn.c_str()) != 0;
    } else {
        if (request == Add || request == SystemAdd) ok = writeDsn(dsn.c_str(), driver.c_str()) != 0;
        for (const auto& [key, value] : pairs)
            if (ok && key != "DSN") ok = writeString(dsn.c_str(), key.c_str(), value.c_str(), kSources) != 0;
    }
    setMode(kBothModes);
    return ok;
}

}  // namespace

void configureDataSource(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    KesString type = parameters.text(1).getValue();
    type.toLowerCase();
    const auto known = std::find_if(std::begin(kRequests), std::end(kRequests),
                                    [&](const auto& request) { return type == request.first; });
    if (known == std::end(kRequests)) kes::ext::fail(kConversionCode, "Invalid request.");
    if (!odbcInstaller()) kes::ext::fail(kConversionCode, "ODBC Installer Interface not available (ODBCCP32.DLL).");
    const auto configure = entry<ConfigDataSource>("SQLConfigDataSource");
    if (!configure) kes::ext::fail(kConversionCode, "SQLConfigDataSource not available.");
    const auto installerError = entry<InstallerError>("SQLInstallerError");

    const std::string driver = parameters.text(2).getValue().toUtf8();
    const std::string attributes = parameters.text(3).getValue().toUtf8();
    // The installer takes attributes separated by zero bytes and ended by two.
    std::string list;
    for (const auto& [key, value] : attributePairs(attributes)) list += key + "=" + value + '\0';
    list += '\0';
    const Request request = known->second;
    if (configure(nullptr, request, driver.c_str(), list.c_str())) return;
    // Collected at once: every later call of the installer starts its errors afresh.
    const std::string errors = installerError ? installerErrors(installerError) : std::string();
    if (request != DefaultRemove && hasNoSetup(driver) && writeSource(request, driver, attributes)) return;
    if (!installerError) kes::ext::fail(kConversionCode, "Cannot execute request. No error info available.");
    kes::ext::fail(kConversionCode, "Cannot create datasource. %s", errors);
}

}  // namespace corecmd::settings
