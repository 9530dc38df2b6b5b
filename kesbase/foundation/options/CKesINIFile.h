#pragma once

#include <cstdint>
#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesObject.h"
#include "kesbase/foundation/text/KesString.h"

/// Reads and writes single keys of an INI file in the "etc" folder; section and key names are case-insensitive.
/// A key that the file lacks, or that is empty there, is read from "Default.ini". Each file is looked for in
/// QUELVANE_HOME first, then in the installation. Every read goes to the file: keep it off the road of a row.
///
///     const KesString address = CKesINIFile().readString("Network", "ListenAddress", "");
class KES_API CKesINIFile : public CKesObject {
public:
    /// The application's own file, which is named after the program.
    CKesINIFile() = default;
    explicit CKesINIFile(const KesString& name) { setFilename(name); }

    void setFilename(const KesString& name);

    /// False, with the default in `value`, when no file has the key. Values are cut to 1023 bytes.
    bool read(const KesString& section, const KesString& key, const KesString& defaultValue, KesString& value) const;
    [[nodiscard]] KesString readString(const KesString& section, const KesString& key,
                                       const KesString& defaultValue) const;
    /// The leading decimal number of the value, limited to the range of the result; 0 when there is none.
    [[nodiscard]] int32_t readLong(const KesString& section, const KesString& key, const KesString& defaultValue) const;

    /// Creates the file, the section and the key as needed. False leaves the reason as the last error.
    bool write(const KesString& section, const KesString& key, const KesString& value);

private:
    std::string m_name;  ///< UTF-8; empty for the application's own file.
};
