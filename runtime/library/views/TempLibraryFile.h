#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/library/file/LibraryFile.h"

namespace pardo {

/// A library that is edited in a temporary copy of its file, so that its own file changes only when the copy is
/// saved; or a new, untitled library that has no file yet. The copy lives in the home's temp/ folder under a name
/// that begins with "ZR", and goes when the library closes.
///
/// Saving never writes into the library's file: the copy is written beside it and renamed over it, with the file's
/// permissions, so that a failure or a kill leaves the file as it was.
class TempLibraryFile : public LibraryFile {
public:
    enum Error : int16_t {
        SourceInUse = 22050,
        AlreadyEdited = 22051,
    };

    explicit TempLibraryFile(DataClient& client) : LibraryFile(client, Lifetime::Temporary) {}
    ~TempLibraryFile() override;

    /// A new library, untitled `number`, with its display name from that.
    [[nodiscard]] DataFileError createUntitled(int16_t number);
    /// Copies the library's file and opens the copy. SourceInUse when the file cannot be read for others.
    [[nodiscard]] DataFileError openCopy(const std::filesystem::path& source);

    /// Writes the changes into the library's file; Declined for an untitled library, which needs saveTo().
    [[nodiscard]] DataFileError save();
    /// Writes the library as this file, which it is from then on.
    [[nodiscard]] DataFileError saveTo(const std::filesystem::path& target);
    /// Drops the changes and takes the library's file afresh. Declined for an untitled library.
    [[nodiscard]] DataFileError revert();

    bool isUntitled() const { return m_untitled > 0; }
    int16_t untitledNumber() const { return m_untitled; }
    const std::string& displayName() const { return m_displayName; }
    const std::filesystem::path& sourcePath() const { return m_source; }
    const std::filesystem::path& copyPath() const { return m_copy; }

    /// A new file class of the name; its number, or 0 when it cannot be made.
    ClassNumber createFileClass(std::string_view name);
    /// Renames the file class of that name; Declined when there is none.
    DataFileError renameFileClass(std::string_view oldName, std::string_view newName);

    DataFileError close() override;

private:
    DataFileError makeCopy(const std::filesystem::path& source);
    DataFileError openWorkingCopy(bool create);
    void dropCopy();
    void setLibraryNameField();

    std::filesystem::path m_source;
    std::filesystem::path m_copy;
    std::string m_displayName;
    int16_t m_untitled = 0;
    bool m_opening = false;
};

}  // namespace pardo
