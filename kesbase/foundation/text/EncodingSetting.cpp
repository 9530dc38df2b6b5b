/*
 * Keeps each of the two settings twice: as a name under a mutex, and as an atomic Traits pointer
 * that conversions read without a lock. A setter updates both while it holds the mutex, so
 * concurrent setters cannot leave one name beside another name's pointer. A null process encoding
 * falls back to the default code page, and a null code page to Latin-1.
 */
#include "kesbase/foundation/text/EncodingSetting.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "platform/Immortal.h"

namespace kes {
namespace {

/// Stands for a name that ICU does not know: no converter opens for it.
constexpr Encoding::Traits kUnknown{"", Encoding::Kind::Other, 1, false};

struct Names {
    std::mutex mutex;
    std::string processEncoding;
    std::string defaultCodepage = "iso8859-1";
};

Names& names() {
    static platform::Immortal<Names> instance;
    return instance.value;
}

/// Null until set.
std::atomic<const Encoding::Traits*> resolvedProcessEncoding;
std::atomic<const Encoding::Traits*> resolvedDefaultCodepage;

}  // namespace

void EncodingSetting::setProcessEncoding(std::string name) {
    const std::scoped_lock lock(names().mutex);
    // An empty name stores null, which means "follow the default code page". A name that is not
    // found stores kUnknown instead, so it does not fall back. The name must be resolved before
    // the move below.
    resolvedProcessEncoding = name.empty() ? nullptr : resolve(name);
    names().processEncoding = std::move(name);
}

void EncodingSetting::setDefaultCodepage(std::string name) {
    const std::scoped_lock lock(names().mutex);
    resolvedDefaultCodepage = resolve(name);
    names().defaultCodepage = std::move(name);
}

std::string EncodingSetting::processEncodingName() {
    const std::scoped_lock lock(names().mutex);
    return names().processEncoding.empty() ? names().defaultCodepage : names().processEncoding;
}

std::string EncodingSetting::defaultCodepageName() {
    const std::scoped_lock lock(names().mutex);
    return names().defaultCodepage;
}

const Encoding::Traits* EncodingSetting::resolve(const std::string& name) {
    const auto encoding = Encoding::find(name);
    return encoding ? encoding->m_traits : &kUnknown;
}

Encoding EncodingSetting::encodingOf(const Encoding::Traits* traits) noexcept {
    return traits ? Encoding(traits) : Encoding::latin1();
}

Encoding processEncoding() noexcept {
    // One load into a local keeps the test and the use on the same pointer while another thread
    // sets a new one.
    const Encoding::Traits* traits = resolvedProcessEncoding;
    return traits ? EncodingSetting::encodingOf(traits) : defaultCodepage();
}

Encoding defaultCodepage() noexcept {
    return EncodingSetting::encodingOf(resolvedDefaultCodepage);
}

}  // namespace kes
