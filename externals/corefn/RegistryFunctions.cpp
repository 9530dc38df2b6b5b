// Registry values read and written by the names of their roots. Text values are stored as they are; numbers and
// bytes in the forms "dword:" and "hex:" that registry exports use, which a text reader then refuses as another type.
#include <fstream>
#include <optional>
#include <string>
#include <variant>

#include "Corefn.h"
#include "platform/settings/Registry.h"

namespace corefn {
namespace {

using platform::RegistryRoot;

constexpr const char* kErrorResult = "#ERROR";
constexpr const char* kNumberPrefix = "dword:";
constexpr const char* kBytesPrefix = "hex:";
constexpr size_t kMaxNumberText = 10;
/// The value of a volatile key that names the boot it was made in; after a restart the key reads as absent.
constexpr const char* kBootValue = "$volatile";
constexpr const char* kBootIdFile = "/proc/sys/kernel/random/boot_id";

/// The result codes of WriteNTRegistry.
enum WriteResult : int { Done = 0, TooFew = -1, UnknownRoot = -2, CannotOpen = -3, CannotSet = -4, NoValue = -10 };

/// The roots by their exact names; writing knows the first four only.
std::optional<RegistryRoot> rootNamed(const KesString& name, bool writing) {
    static constexpr std::pair<const char*, RegistryRoot> kRoots[] = {
        {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
        {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
        {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
        {"HKEY_USERS", RegistryRoot::Users},
        {"HKEY_CURRENT_CONFIG", RegistryRoot::CurrentConfig}};
    const size_t known = writing ? std::size(kRoots) - 1 : std::size(kRoots);
    for (size_t i = 0; i < known; ++i)
        if (name == kRoots[i].first) return kRoots[i].second;
    return std::nullopt;
}

std::string bootId() {
    static const std::string id = [] {
        std::ifstream file(kBootIdFile);
        std::string line;
        std::getline(file, line);
        return line;
    }();
    return id;
}

/// Whether the key exists: a volatile one only in the boot that made it.
bool keyExists(const platform::Registry& registry, const std::string& key) {
    if (!registry.hasKey(key)) return false;
    const std::optional<std::string> boot = registry.value(key, kBootValue);
    return !boot || *boot == bootId();
}

[[noreturn]] void failCoded(int32_t code, const KesString& text, const CKesVariant& argument = {}) {
    throw KesException("corefn", code, "corefn", 0, text, argument);
}

/// The value to store, or a result code: a number is kept as eight hexadecimal digits, bytes as pairs.
std::variant<std::string, int> storedValue(const FunctionParameters& parameters) {
    const KesString type = parameters.count() >= 5 ? parameters.text(5).getValue() : KesString("");
    const KesString value = parameters.text(4).getValue();
    if (type == "DWORD") {
        const std::string digits = value.toUtf8();
        if (digits.size() > kMaxNumberText) return TooFew;
        char stored[16];
        std::snprintf(stored, sizeof stored, "%s%08x", kNumberPrefix,
                      static_cast<uint32_t>(std::strtol(digits.c_str(), nullptr, 10)));
        return std::string(stored);
    }
    if (type == "BINARY") {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string stored = kBytesPrefix;
        for (const char byte : value.bytes()) {
            if (stored.size() > std::string_view(kBytesPrefix).size()) stored += ',';
            stored += kDigits[static_cast<unsigned char>(byte) >> 4];
            stored += kDigits[static_cast<unsigned char>(byte) & 0xF];
        }
        return stored;
    }
    return value.toUtf8();
}

int writeRegistryValue(const FunctionParameters& parameters) {
    const unsigned count = parameters.count();
    if (count < 2) return TooFew;
    const KesString valueName = count >= 3 ? parameters.text(3).getValue() : KesString("");
    std::variant<std::string, int> value = std::string();
    bool hasValue = false;
    if (count >= 5 && !valueName.isEmpty()) {
        hasValue = parameters.text(4).getValue().length() > 0;
        if (hasValue) value = storedValue(parameters);
        if (std::holds_alternative<int>(value)) return std::get<int>(value);
    }
    const std::optional<RegistryRoot> root = rootNamed(parameters.text(1).getValue(), true);
    if (!root) return UnknownRoot;
    const platform::Registry registry(*root);
    const std::string key = parameters.text(2).getValue().toUtf8();
    try {
        if (count == 2 || valueName.isEmpty()) {
            // A new key is volatile: it holds the boot that made it.
            if (!keyExists(registry, key)) {
                registry.removeKey(key);
                registry.setValue(key, kBootValue, bootId());
            }
            return Done;
        }
        if (!keyExists(registry, key)) return CannotOpen;
        if (!hasValue) return NoValue;
        registry.setValue(key, valueName.toUtf8(), std::get<std::string>(value));
    } catch (const std::system_error&) {
        return CannotSet;
    }
    return Done;
}

}  // namespace

void readRegistry(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    parameters.require(3);
    KesCBString result = parameters.result();
    result.setValue(kErrorResult);
    const KesString rootName = parameters.text(1).getValue();
    const std::optional<RegistryRoot> root = rootNamed(rootName, false);
    if (!root) failCoded(1, "Unsupported key\tname:\t%s", rootName);
    const platform::Registry registry(*root);
    const std::string key = parameters.text(2).getValue().toUtf8();
    if (!keyExists(registry, key)) failCoded(2, "Cannot\topen path: %s", parameters.text(2).getValue());
    const std::optional<std::string> value = registry.value(key, parameters.text(3).getValue().toUtf8());
    if (!value) failCoded(3, "Cannot\tquery\tvalue: ");
    if (value->starts_with(kNumberPrefix) || value->starts_with(kBytesPrefix)) failCoded(4, "Unsupported data type.");
    result.setValue(KesString::fromUtf8(*value));
}

void writeRegistry(RuntimeCallback cb) {
    const FunctionParameters parameters{cb};
    const double code = writeRegistryValue(parameters);
    SetFldNVal(external::field::kResult, &code, cb);
}

}  // namespace corefn
