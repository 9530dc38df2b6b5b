/*
 * Supplies the key for scrambling text when a calculation gives none, reading it from the settings
 * and falling back on a built-in one when that is empty.
 */
#include "runtime/methods/evaluation/EvaluationHost.h"

#include "runtime/datafiles/DataFileHost.h"

namespace pardo {
namespace {

constexpr std::string_view kSettingsSection = "Calculations";
constexpr std::string_view kScrambleKeySetting = "ScrambleKey";
constexpr std::string_view kUsualScrambleKey = "KQMD";

}  // namespace

std::string EvaluationHost::defaultScrambleKey() {
    std::string key = dataFileHost().readSetting(kSettingsSection, kScrambleKeySetting);
    return key.empty() ? std::string(kUsualScrambleKey) : key;
}

}  // namespace pardo
