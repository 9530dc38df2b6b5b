/*
 * Supplies the RC4 key from the settings or, failing that, from a key file that is created on
 * demand. rc4Key() keeps the key under a mutex, and loadKey() checks either source by the same
 * rule and turns system errors into a log entry and an empty answer.
 */
#include "kesbase/foundation/util/crypto/Rc4Key.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "kesbase/foundation/app/Folders.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "platform/Ascii.h"
#include "platform/File.h"
#include "platform/Immortal.h"
#include "platform/ScopeExit.h"
#include "platform/System.h"

namespace fs = std::filesystem;

namespace kes {
namespace {

constexpr size_t kKeyDigits = 10;
constexpr const char* kKeyFile = "rc4.key";

std::string randomKey() {
    std::array<uint8_t, sizeof(uint64_t)> random{};
    platform::fillRandom(random);
    // Pads short numbers and keeps the last ten digits of long ones: 42 becomes "0000000042", and
    // 18446744073709551615 becomes "3709551615".
    const std::string digits = fmt::format("{:0{}}", platform::loadLittle<uint64_t>(random), kKeyDigits);
    return digits.substr(digits.size() - kKeyDigits);
}

/// Links a finished file into place: of several processes that start together one wins, and all read its key.
void createKeyFile(const fs::path& path) {
    platform::File draft = platform::File::createTemporary(path);
    // Removes only the draft's name; once linked, the content lives on under `path`.
    const platform::ScopeExit removeDraft([&draft] {
        std::error_code ignored;
        fs::remove(draft.path(), ignored);
    });
    draft.write(platform::asBytes(randomKey() + '\n'));
    // Comes before the link, so that the final name does not appear before the content is written
    // out.
    draft.sync();
    std::error_code error;
    // A hard link fails when the name exists, where a rename would replace a key that another
    // process already uses. That failure therefore counts as success.
    fs::create_hard_link(draft.path(), path, error);
    if (error && error != std::errc::file_exists) throw std::system_error(error, path.string());
}

std::string keyFromFile() {
    const fs::path path = findFile(Folder::Config, kKeyFile);
    if (!fs::exists(path)) createKeyFile(path);
    // Reads the file even just after creating it, since another process may have won. Trimming
    // takes off the line feed.
    return std::string(platform::ascii::trim(platform::readFile(path)));
}

std::optional<std::string> loadKey() {
    try {
        const KesString setting = CKesINIFile().readString("Crypto", "RC4Key", "");
        std::string key = setting.isEmpty() ? keyFromFile() : setting.toUtf8();
        if (key.size() == kKeyDigits && std::ranges::all_of(key, platform::ascii::isDigit)) return key;
        KES_LOG_ERROR("The RC4 key in %s must be %d digits.", setting.isEmpty() ? kKeyFile : "the settings",
                      kKeyDigits);
    } catch (const std::system_error& error) {
        KES_LOG_ERROR("Cannot get the RC4 key: %s", std::string_view(error.what()));
    }
    return std::nullopt;
}

struct LoadedKey {
    std::mutex mutex;
    std::optional<std::string> key;
};

}  // namespace

std::optional<std::string> rc4Key() {
    static platform::Immortal<LoadedKey> loaded;
    const std::scoped_lock lock(loaded.value.mutex);
    // Only a usable key is kept; after a failure the next call tries again.
    if (!loaded.value.key) loaded.value.key = loadKey();
    return loaded.value.key;
}

}  // namespace kes
