#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/log/CKesLogOutput.h"
#include "platform/File.h"

/// The output that collects lines and appends them to a file at each flush; between flushes the file is closed.
/// Options: "logpath" (the log folder), "file" ("system.log") and "maxsize", the size in megabytes beyond which the
/// file is deleted and begun anew (0 for no limit).
class KES_API CKesLogFile final : public CKesLogOutput {
public:
    CKesLogFile();
    ~CKesLogFile() override;

    bool write(const CKesLogMessage& entry) override;
    /// When the file cannot be opened for three seconds, says so on standard output and keeps the lines for the next
    /// flush. When writing fails, drops them and throws KesException.
    void flush() override;
    void truncate() override;

private:
    std::filesystem::path path() const;
    void deleteIfTooLarge() const;
    std::optional<platform::File> openPatiently() const;

    std::string m_pendingLines;
};
