#pragma once

#include <memory>

#include "tessnode/engine/flow/CComponent.h"

namespace QRNClasses {

/// The ComponentFactory of the components that come with the engine. The kind is compared exactly.
TESS_API std::unique_ptr<CComponent> createComponent(const KesString& kind, const KesString& flavor);

}  // namespace QRNClasses
