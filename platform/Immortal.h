#pragma once

namespace platform {

/// A function-local static that is never destroyed, for state that other threads or exit handlers may
/// still use while the process ends.
template <class T>
union Immortal {
    Immortal() : value() {}
    ~Immortal() {}  // A union does not destroy its member.

    T value;
};

}  // namespace platform
