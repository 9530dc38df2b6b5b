#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"

/// A version of four parts, written "major,minor,extra,build".
class KES_API CVersionNumber {
public:
    /// Each part is the low 16 bits of its leading number. Empty parts do not count, missing ones are 0 and those
    /// after the fourth are ignored. False, with nothing changed, when there is no part at all.
    bool setVersionString(std::string_view text);
    std::string getVersionString() const;

    /// The major version and a tenth for each minor one.
    float getVersion() const;
    uint16_t getExtra() const { return m_parts[kExtra]; }
    uint16_t getBuild() const { return m_parts[kBuild]; }

private:
    enum Part { kMajor, kMinor, kExtra, kBuild, kPartCount };

    std::array<uint16_t, kPartCount> m_parts{};
};
