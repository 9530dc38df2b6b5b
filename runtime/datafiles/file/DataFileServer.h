#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/datafiles/blocks/BlockCache.h"
#include "runtime/datafiles/file/DataFile.h"

namespace pardo {

class DataClient;

struct CreateOptions {
    int64_t size = 0;  ///< in bytes. A new file has 10 to 20 blocks, whatever is asked, and grows by itself.
    bool replace = false;
    FileKind kind = FileKind::Data;
    FileObject* adopted = nullptr;  ///< an open file to write into, in place of the name
};

struct OpenOptions {
    bool shared = false;
    bool readOnly = false;
    FileKind kind = FileKind::Data;
    FileObject* adopted = nullptr;  ///< an open file to use, in place of the name; it stays open for the caller too
};

/// Owns the block cache, the open data files and the clients that use them. A process normally has one.
class DataFileServer {
public:
    explicit DataFileServer(size_t cacheBytes = BlockCache::kDefaultBytes);
    DataFileServer(const DataFileServer&) = delete;
    DataFileServer& operator=(const DataFileServer&) = delete;
    ~DataFileServer();

    DataClient& connect();
    void disconnect(DataClient& client);
    bool hasClients() const { return !m_clients.empty(); }

    BlockCache& cache() { return m_cache; }

    /// The national ordering as it was when it was first asked for: for sorting what is not in a data file.
    const SortOrder& nationalOrder();

    /// Writes segment 1 of an empty data file; it gets its directories when it is first opened.
    /// FileExists unless it is to be replaced, FileTooLarge, or a file error.
    DataFileError createDataFile(std::string_view name, const Folder& folder, const CreateOptions& options = {});

    /// A file that is open already is the result again; OpenExclusively when it cannot serve a request to share it.
    /// Each successful call is to be matched by one of closeDataFile().
    DataFileError openDataFile(DataFile*& file, std::string_view name, const Folder& folder,
                               const OpenOptions& options);
    void closeDataFile(DataFile& file);

    /// How many opens of the file are outstanding.
    int useCount(const DataFile& file) const;

private:
    struct OpenFile {
        std::unique_ptr<DataFile> file;
        int uses = 0;
    };

    OpenFile* findOpenFile(std::string_view name, const Folder& folder);

    BlockCache m_cache;
    std::optional<SortOrder> m_nationalOrder;
    std::vector<OpenFile> m_files;
    std::vector<std::unique_ptr<DataClient>> m_clients;
};

/// Connects a client to the process's server, which is made for the first client and goes with the last.
DataClient& startDataFileServer();
void stopDataFileServer(DataClient& client);

}  // namespace pardo
