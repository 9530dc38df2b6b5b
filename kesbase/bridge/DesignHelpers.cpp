/*
 * Answers design-time questions about an external from the rows in a section of its own ELF file.
 * moduleSection finds the file through the module's handle and parses the section, moduleRow
 * copies out one row, and the callers cut a name or a parameter list from it. The functions that
 * write to the design record do nothing when GetDesignPtr yields null.
 */
#include "kesbase/bridge/DesignHelpers.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/protocol/ExternalSection.h"
#include "platform/ElfFile.h"

namespace {

namespace design = external::design_record;

constexpr size_t kNameRowLimit = 254;  ///< the characters of a row that its name is taken from
constexpr size_t kHelpRowLimit = 255;
constexpr size_t kSectionLimit = 16 << 20;
constexpr std::string_view kNoHelp = "(No parameter info available...)";
constexpr std::string_view kNotHelp = "Errornumber";

/// The module's description, read once from its file.
const external::ExternalSection* moduleSection(intptr_t instance) {
    static std::mutex mutex;
    static std::unordered_map<intptr_t, std::optional<external::ExternalSection>> sections;
    const std::lock_guard lock(mutex);
    // The entry is added before the file is read, so a module without a usable section keeps an
    // empty entry and is not tried again. Entries are never removed and map nodes do not move, so
    // the returned pointer stays valid after the lock is released.
    auto [place, added] = sections.try_emplace(instance);
    if (added) {
        link_map* map = nullptr;
        if (instance && dlinfo(reinterpret_cast<void*>(instance), RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
            if (auto bytes = platform::readWholeElfSection(map->l_name, external::kSectionName, kSectionLimit))
                place->second = external::parseExternalSection(*bytes);
        }
    }
    return place->second ? &*place->second : nullptr;
}

std::string moduleRow(intptr_t instance, int id, size_t limit) {
    const external::ExternalSection* section = moduleSection(instance);
    const std::optional<std::string_view> row = section ? section->row(id) : std::nullopt;
    return row ? std::string(row->substr(0, limit)) : std::string();
}

// The length byte alone marks the end of the answer; no zero byte is written, and a longer answer
// is cut.
void setAnswer(unsigned char* record, std::string_view answer) {
    const size_t length = std::min(answer.size(), design::kMaxAnswer);
    std::memcpy(record + design::kAnswer, answer.data(), length);
    record[design::kAnswerLength] = static_cast<unsigned char>(length);
}

}  // namespace

KesString getCBFuncName(intptr_t instance, int16_t a, int16_t b) {
    const std::string row = moduleRow(instance, a + b, kNameRowLimit);
    // The row "Sum(a;b)" gives Sum; a row with no parenthesis, or with one at the start, gives an
    // empty name.
    const size_t open = row.find('(');
    if (open == std::string::npos || open == 0) return KesString("");
    return KesString(std::string_view(row).substr(0, open));
}

void DesignInfo(intptr_t instance, int16_t baseId, RuntimeCallback cb) {
    auto* record = static_cast<unsigned char*>(GetDesignPtr(cb));
    if (!record) return;
    record[design::kCleared] = 0;
    int16_t kind = 0;
    std::memcpy(&kind, record + design::kRequestKind, sizeof kind);
    if (kind != design::kParameterHelp) return setAnswer(record, kNotHelp);
    // Command row 1 maps to baseId itself: base 100 and command row 3 read row 102.
    std::string row = moduleRow(instance, baseId + GetPackageId(cb) - 1, kHelpRowLimit);
    if (row.empty()) row = kNoHelp;
    const size_t open = row.find('(');
    // Searching from the end keeps inner parentheses: "Sum(a;b(c))" gives "(a;b(c))".
    const size_t close = row.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return;
    setAnswer(record, std::string_view(row).substr(open, close - open + 1));
}

void DesignSetup(int16_t value, RuntimeCallback cb) {
    auto* record = static_cast<unsigned char*>(GetDesignPtr(cb));
    if (record) std::memcpy(record + design::kSetupValue, &value, sizeof value);
}
