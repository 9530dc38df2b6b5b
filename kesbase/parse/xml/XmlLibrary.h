#pragma once

namespace kes {

/// Starts the XSLT processor and the XML library below it, once per process. Whoever calls the processor directly
/// calls this first. Both end with the process.
void ensureXsltInit();

}  // namespace kes
