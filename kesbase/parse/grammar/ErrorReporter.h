#pragma once

#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/grammar/ParseError.h"

/// Words the error records of the scanner and the parser. Derive from it for other wordings.
class KES_API ErrorReporter {
public:
    virtual ~ErrorReporter() = default;

    /// The message for either type of record; empty for an unknown type.
    std::string composeErrorMessage(const ParseError& error) const;

    virtual std::string composeScanError(const ParseError& error) const;
    virtual std::string composeParseError(const ParseError& error) const;

    /// Further details that a derived reporter may offer; none here.
    virtual std::u16string composeExtra1(const ParseError& /*error*/) const { return {}; }
    virtual std::u16string composeExtra2(const ParseError& /*error*/) const { return {}; }
};

/// The reporter of CKesParser: it points at an "if" or "while" that lacks its "end".
class KES_API SimpleErrorRep : public ErrorReporter {
public:
    std::string composeParseError(const ParseError& error) const override;
};
