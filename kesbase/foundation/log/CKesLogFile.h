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
    /// When the file cannot be opened, says so on standard output and keeps the latest 16 MB of lines for the next
    /// flush; it waits, three seconds at most, only for a passing shortage. When writing fails, drops the lines and
    /// throws KesException.
    void flush() override;
    void truncate() override;

private:
    std::filesystem::path path() const;
    void deleteIfTooLarge() const;
    void dropOldestLines();
    std::optional<platform::File> openPatiently() const;

    std::string m_pendingLines;
};
