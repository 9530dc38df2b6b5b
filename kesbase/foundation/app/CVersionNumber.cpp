#include "kesbase/foundation/app/CVersionNumber.h"

#include <fmt/format.h>

#include <algorithm>

#include "kesbase/foundation/text/Numbers.h"

bool CVersionNumber::setVersionString(std::string_view text) {
    if (text.find_first_not_of(',') == text.npos) return false;
    for (uint16_t& part : m_parts) {
        text.remove_prefix(std::min(text.find_first_not_of(','), text.size()));
        const std::string_view digits = text.substr(0, text.find(','));
        part = static_cast<uint16_t>(kes::leadingInteger(digits));
        text.remove_prefix(digits.size());
    }
    return true;
}

std::string CVersionNumber::getVersionString() const {
    return fmt::to_string(fmt::join(m_parts, ","));
}

float CVersionNumber::getVersion() const {
    constexpr double kMinorStep = 0.1;
    return static_cast<float>(m_parts[kMajor] + m_parts[kMinor] * kMinorStep);
}
