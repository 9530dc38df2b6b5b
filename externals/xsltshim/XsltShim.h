#pragma once

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// Applies a stylesheet to a document, both given as their bytes; the result receives exactly the bytes written.
/// False, with the reason in `error`, when that fails.
KES_API bool xsltTransformation(const KesString& document, const KesString& stylesheet, KesString& result,
                                KesString& error);
