#pragma once

#include <string>

#include "kesbase/foundation/text/Encoding.h"

namespace kes {

/// The process encoding and the default code page, by the names they were set with. Any thread may
/// read or change them. For this folder only: others go through KesString and processEncoding().
class EncodingSetting {
public:
    /// An empty name returns to the default code page.
    static void setProcessEncoding(std::string name);
    static void setDefaultCodepage(std::string name);

    static std::string processEncodingName();
    static std::string defaultCodepageName();

private:
    friend Encoding processEncoding() noexcept;
    friend Encoding defaultCodepage() noexcept;

    static const Encoding::Traits* resolve(const std::string& name);
    static Encoding encodingOf(const Encoding::Traits* traits) noexcept;
};

}  // namespace kes
