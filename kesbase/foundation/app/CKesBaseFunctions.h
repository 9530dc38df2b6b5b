#pragma once

#include <memory>
#include <span>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/text/KesString.h"

class CKesScript;

/// Lets compiled code call the common functions, which are written in JavaScript ("CommonFunctions.js"), by name.
/// It owns a script engine; calls from several threads take turns.
class KES_API CKesBaseFunctions : public CKesObject {
public:
    CKesBaseFunctions();
    ~CKesBaseFunctions() override;

    /// Passes null as null, a numeric text as a decimal number and anything else as a string. `result` receives the
    /// function's value as text. False, with the reason logged and kept as the last error, when the call fails.
    bool call(const KesString& name, std::span<const CKesVariant> arguments, CKesVariant& result);

    /// Accepts any option; none has an effect.
    static bool setOption(const KesString& /*name*/, const KesString& /*value*/) { return true; }

private:
    std::unique_ptr<CKesScript> m_engine;
};

/// The process-wide instance: built on first use, destroyed when the process exits.
KES_API CKesBaseFunctions& globalFunctions();
