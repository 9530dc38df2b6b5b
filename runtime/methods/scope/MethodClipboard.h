#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/Service.h"

namespace pardo {

/// Where a copied method goes: the clipboard's method lists, which the method run keeps with its other pending
/// clipboard data. The default answers as a runtime without a clipboard.
class MethodClipboard {
public:
    /// The error of a clipboard that cannot be written or holds no method.
    static constexpr int16_t kUnavailable = 1043;

    virtual ~MethodClipboard() = default;

    /// Puts a class-data block that holds a method on the clipboard. 0, or an error.
    virtual int16_t putMethodList(Bytes /*block*/) { return kUnavailable; }
    /// The block of the method list on the clipboard; nothing when it holds none.
    virtual std::optional<std::vector<uint8_t>> takeMethodList() { return std::nullopt; }
};

inline MethodClipboard& methodClipboard() {
    return Service<MethodClipboard>::get();
}

}  // namespace pardo
