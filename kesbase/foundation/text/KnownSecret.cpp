/*
 * Keeps a process-wide register of secret texts and puts the mask in their place wherever they
 * occur. Each object enters the spellings of one secret and takes the same ones out when it dies;
 * masking runs over those present at that moment. A mutex guards the set, and an atomic flag lets
 * texts pass without it while the set is empty.
 */
#include "kesbase/foundation/text/KnownSecret.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>

#include "kesbase/foundation/text/Masking.h"
#include "platform/Immortal.h"

namespace kes {
namespace {

constexpr size_t kShortestSecret = 4;

/// One secret may hold another.
struct LongestFirst {
    bool operator()(const std::string& a, const std::string& b) const {
        // With "abcd" and "abcdef" both known, masking the shorter first would leave "ef"
        // readable.
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    }
};

struct Register {
    std::atomic<bool> isEmpty = true;  ///< spares most processes the lock
    std::mutex mutex;
    std::multiset<std::string, LongestFirst> secrets;
};

Register& theRegister() {
    static platform::Immortal<Register> instance;
    return instance.value;
}

std::string withMaskFor(const std::string& secret, const std::string& text) {
    std::string masked;
    size_t copied = 0;
    for (size_t found = text.find(secret); found != std::string::npos; found = text.find(secret, copied)) {
        masked.append(text, copied, found - copied).append(kSecretMask);
        copied = found + secret.size();
    }
    return masked.append(text, copied);
}

}  // namespace

KnownSecret::KnownSecret(const KesString& text) {
    if (text.toUtf16().size() < kShortestSecret) return;
    m_spellings.push_back(text.toUtf8());
    // Byte text beyond ASCII may look different in UTF-8, and either form can turn up in a text.
    if (!text.isUnicode() && text.bytes() != m_spellings.front()) m_spellings.emplace_back(text.bytes());

    Register& known = theRegister();
    const std::lock_guard lock(known.mutex);
    known.secrets.insert(m_spellings.begin(), m_spellings.end());
    known.isEmpty = false;
}

KnownSecret::~KnownSecret() {
    Register& known = theRegister();
    const std::lock_guard lock(known.mutex);
    // Erasing by iterator removes one copy; erasing by value would also remove those of other
    // objects with the same secret.
    for (const std::string& spelling : m_spellings) known.secrets.erase(known.secrets.find(spelling));
    known.isEmpty = known.secrets.empty();
}

bool KnownSecret::isAnyKnown() {
    return !theRegister().isEmpty;
}

std::string KnownSecret::maskAll(std::string text) {
    Register& known = theRegister();
    if (known.isEmpty) return text;
    const std::lock_guard lock(known.mutex);
    for (const std::string& secret : known.secrets) text = withMaskFor(secret, text);
    return text;
}

}  // namespace kes
