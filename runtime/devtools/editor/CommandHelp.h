#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/datafiles/DataFileError.h"

namespace pardo {

/// The command-help data file: a record for each command of the language with its number (field 1), its name in
/// upper case (field 2, indexed) and a line of help (field 3), in the file class that text 3292 names. One is opened
/// for the process, read-only and shared, the first time it is asked for; without it there is no help.
class CommandHelpFile {
public:
    /// The file of the process: text 3291 in the program's folder, else in the current folder.
    static CommandHelpFile& shared();
    /// Opens a file of that path in place of the shared one, as tests do; false when it cannot be read.
    static bool openShared(const std::filesystem::path& path);

    explicit CommandHelpFile(const std::filesystem::path& path);
    ~CommandHelpFile();
    CommandHelpFile(const CommandHelpFile&) = delete;
    CommandHelpFile& operator=(const CommandHelpFile&) = delete;

    bool isOpen() const;
    /// The help of a command; empty for 0 or a number without a record.
    std::string findByNumber(int32_t number);
    /// The help of the command whose name a text begins with, the longest such name; the command is remembered.
    /// Nothing found: the remembered command's help, or empty (and nothing remembered) without one.
    std::string findByText(std::string_view text);
    int32_t rememberedNumber() const { return m_remembered; }
    void forgetNumber() { m_remembered = 0; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    int32_t m_remembered = 0;
};

/// Writes the command-help file of the language's commands; an existing file is replaced.
DataFileError writeCommandHelp(const std::filesystem::path& path);

}  // namespace pardo
