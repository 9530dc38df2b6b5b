#pragma once

#include <string>

#include "kesbase/foundation/Export.h"
#include "platform/settings/Registry.h"

/// Reads and writes text values below one root of the registry. The parts of a key path are separated by "\".
/// Nothing throws: failures are logged as warnings. One thread uses an object at a time.
class KES_API CKesRegistry {
public:
    using Root = platform::RegistryRoot;

    explicit CKesRegistry(Root root) : m_root(root) {}

    /// The value, valid until the next read. Empty when it is missing or longer than 1023 bytes; null when the key
    /// does not exist.
    const char* getStringValue(const char* keyPath, const char* valueName);

    /// Creates the keys of the path as needed.
    bool setStringValue(const char* keyPath, const char* valueName, const char* value);

private:
    bool readValue(const char* keyPath, const char* valueName);

    Root m_root;
    std::string m_lastValue;
};
