#pragma once

#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// Keeps passwords out of logs, traces and error texts. Whatever may hold one passes through here
/// before it is shown. The mask has a fixed length, so it does not tell the secret's.
namespace kes {

inline constexpr std::string_view kSecretMask = "***";

/// True for the name of an option, setting or parameter whose value is a secret: in any case it
/// contains PASSWORD, PASSWD, PASSPHRASE, PWD, SECRET, CREDENTIAL and the like, or ends in the word PASS.
KES_API bool isSecretName(const KesString& name);

/// False only for a text in which maskSecrets() finds nothing: a quick test for texts that are shown often.
KES_API bool mayHoldSecret(std::string_view text);

/// Free text with the secrets inside it masked: `PWD=x` and `password: 'x'` (connection strings, query
/// strings, attributes, JSON), `<password>x</password>`, `--password x`, and `[scheme://]user:x@host`.
KES_API KesString maskSecrets(const KesString& text);

/// The same for UTF-8 or any other text in which ASCII stands for itself.
KES_API std::string maskSecretsUtf8(std::string_view text);

/// A named value as it may be shown: the mask when the name is a secret's, else maskSecrets(value).
KES_API KesString maskValue(const KesString& name, const KesString& value);

}  // namespace kes
