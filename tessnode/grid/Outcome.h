#pragma once

#include <utility>

#include "kesbase/foundation/text/KesString.h"

namespace grid {

/// Success, or a failure with its reason. Objects that several threads share answer this in place of keeping a last
/// error, which one caller would overwrite for the other.
class [[nodiscard]] Outcome {
public:
    static Outcome success() { return {true, {}}; }
    static Outcome failure(KesString reason) { return {false, std::move(reason)}; }

    explicit operator bool() const { return m_succeeded; }
    const KesString& reason() const { return m_reason; }

private:
    Outcome(bool succeeded, KesString reason) : m_succeeded(succeeded), m_reason(std::move(reason)) {}

    bool m_succeeded;
    KesString m_reason;
};

}  // namespace grid
