#pragma once

#include <string>
#include <vector>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

namespace kes {

/// A secret that nothing around it gives away, such as a decrypted value inside a query or a driver's message. While
/// the object lives, the log and maskSecrets() hide that text wherever it occurs, in the whole process. A text of
/// fewer than four characters is not looked for, since it would be found everywhere. Any thread may call.
class KES_API KnownSecret {
public:
    explicit KnownSecret(const KesString& text);
    KnownSecret(const KnownSecret&) = delete;
    KnownSecret& operator=(const KnownSecret&) = delete;
    ~KnownSecret();

    /// The text, in UTF-8 or the process encoding, with the mask in place of every known secret.
    static std::string maskAll(std::string text);
    /// Whether any known secret lives.
    static bool isAnyKnown();

private:
    std::vector<std::string> m_spellings;
};

}  // namespace kes
