#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/widgets/help/HelpManager.h"

namespace pardo {

class DataFileServer;
class DataClient;
class DataFileHandle;
class FileClass;
class FileIndex;
class RecordBuffer;
class RecordContext;

/// The help data file: a data file whose class of help texts (named by resource text 24001) holds a key in its
/// first field, indexed, and the help text in its second. It is read through a data-file server of its own, so that
/// help lookups never touch the application's data files, records or contexts.
class HelpDataFile final : public HelpTextSource {
public:
    ~HelpDataFile() override;
    HelpDataFile(const HelpDataFile&) = delete;
    HelpDataFile& operator=(const HelpDataFile&) = delete;

    /// The help file at that path, opened to be read; nothing when it cannot be opened or lacks the class of help
    /// texts with an index on its key.
    static std::unique_ptr<HelpDataFile> open(const std::filesystem::path& path);
    /// Where the runtime looks for the file that resource text 24000 names: the etc folder of the home folder, then
    /// that of the installation. Nothing when neither has it.
    static std::optional<std::filesystem::path> find();

    /// The text stored under exactly that key; nothing for a key that no record has.
    std::optional<std::string> find(std::string_view key) override;

    static constexpr int kKeyField = 1;
    static constexpr int kTextField = 2;

private:
    HelpDataFile();
    bool bind(const std::filesystem::path& path);

    std::unique_ptr<DataFileServer> m_server;
    DataClient* m_client = nullptr;
    RecordContext* m_context = nullptr;
    DataFileHandle* m_handle = nullptr;
    FileIndex* m_keys = nullptr;
    std::unique_ptr<RecordBuffer> m_buffer;
};

}  // namespace pardo
