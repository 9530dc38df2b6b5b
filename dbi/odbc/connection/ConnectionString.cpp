/*
 * Builds the text that opens a connection and a variant of its parameters for the log. Both share
 * quotedValue, so apart from masked secrets the log shows values quoted just as the driver
 * receives them.
 */
#include "dbi/odbc/connection/ConnectionString.h"

#include <string>

#include "kesbase/db/sql/SqlText.h"
#include "kesbase/foundation/text/Masking.h"
#include "platform/Ascii.h"

namespace dqodbc {
namespace {

bool isPassword(const ConnectionParameter& parameter) {
    return parameter.key == "PWD";
}

/// Not every driver understands braces, so they are used only where they are needed.
KesString quotedValue(const ConnectionParameter& parameter) {
    const std::string value = parameter.value.toUtf8();
    // PostgreSQL's driver reads a bare password as URL-encoded.
    const char* special = isPassword(parameter) ? ";{}=+%" : ";{}=";
    // Blanks at either end also call for braces: "abc" stays bare, while " abc" and "a;b" are
    // quoted. "a+b" is quoted only as a password.
    const bool plain = value.find_first_of(special) == std::string::npos && platform::ascii::trim(value) == value;
    return plain ? parameter.value : KesString::fromUtf8(kes::quoteSql(value, "{", "}"));
}

}  // namespace

KesString connectionString(const KesString& source, const ConnectionParameters& parameters) {
    KesString text = kes::concat("DSN=", source, ';');
    for (const ConnectionParameter& parameter : parameters) {
        text << parameter.key;
        // An empty value drops the equals sign too, so a key that already reads "A=1" becomes the
        // item "A=1;".
        if (!parameter.value.isEmpty()) text << '=' << quotedValue(parameter);
        text << ';';
    }
    return text;
}

KesString showableParameters(const ConnectionParameters& parameters) {
    KesString text;
    for (const ConnectionParameter& parameter : parameters) {
        // Keys are masked as well, because one without a value may hold whole items, including
        // credentials.
        text << kes::maskSecrets(parameter.key);
        if (!parameter.value.isEmpty()) {
            text << '=' << (isPassword(parameter) ? KesString(kes::kSecretMask) : quotedValue(parameter));
        }
        text << ';';
    }
    return text;
}

}  // namespace dqodbc
