#pragma once

#include "runtime/datafiles/file/DataFileServer.h"

namespace pardo {

/// One open of a data file by a client. Several handles may share one DataFile, which closes with the last of them.
class DataFileHandle : public Tracked {
public:
    /// Takes over one use that DataFileServer::openDataFile() has counted.
    DataFileHandle(DataFileServer& server, DataFile& file, FileKind kind = FileKind::Data)
        : m_server(server), m_file(file), m_kind(kind) {}
    DataFileHandle(const DataFileHandle&) = delete;
    DataFileHandle& operator=(const DataFileHandle&) = delete;
    ~DataFileHandle() {
        m_file.unlockForClient(*this, true);
        m_server.closeDataFile(m_file);
    }

    DataFile& dataFile() const { return m_file; }
    bool isShared() const { return m_file.isShared(); }
    /// Whether it was opened as a library, which the application does not count among its data files.
    bool isLibrary() const { return m_kind == FileKind::Library; }

    /// Gives the mode that the file has afterwards. It stays as it is while another handle or process has it open.
    bool setShared(bool shared) {
        if (m_server.useCount(m_file) == 1) m_file.setShared(shared);
        return isShared();
    }

    /// What the application calls the file, and a mark that it can set; neither means anything here.
    CountedString displayName;
    bool marked = false;

private:
    DataFileServer& m_server;
    DataFile& m_file;
    FileKind m_kind;
};

}  // namespace pardo
