#pragma once

#include <memory>

#include "kesbase/foundation/text/KesString.h"
#include "kesbase/parse/split/CKesSplitter.h"
#include "kesbase/parse/split/FieldLayout.h"

namespace kes {

/// The options that say how a file is cut into records, or a record into fields.
struct PieceOptions {
    KesString mode;
    KesString delimiter;
    KesString quote;
    KesString escape;  ///< accepted and not used: the dialect has no escapes
    KesString definition;
    bool useQuote = false;

    /// Of fixed width; else delimited.
    bool isFixed() const;
};

/// These throw KesException for a fixed-width definition that is not valid.
std::unique_ptr<CKesSplitter> makeRecordSplitter(const PieceOptions& records, const KesString& encoding);
std::unique_ptr<FieldLayout> makeFieldLayout(const PieceOptions& fields);

}  // namespace kes
