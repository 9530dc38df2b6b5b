#pragma once

#include "kesbase/transport/file/backend/CKesFileBase.h"
#include "kesbase/transport/network/CKesNetwork.h"

namespace kes {

/// What the FTP and HTTP backends share: a remote file as one sequential download or upload.
///
/// Bytes that arrived before a failure are delivered first, and the read after them throws; until then eof() is false.
/// An upload is complete only when close() has returned. A subclass owns the transfer, and closes in its destructor.
class KES_API NetworkFile : public CKesFileBase {
public:
    int nativeLevel() const final { return kSequentialAccess; }
    /// An open file is closed first.
    void open() final;
    void close() final;

    /// For a count of 0 it answers false, together with all the remaining bytes.
    bool read(CKesBuffer& buffer, size_t count) final;
    size_t readInto(std::span<char> target) final;
    void write(std::string_view bytes) final;

    bool awaitFound() final { return transfer().awaitData() || !wasNotFound(); }
    bool eof() const final;
    bool canRead() const final { return !eof() && transfer().canRead(); }
    bool canWrite() const final { return !eof() && transfer().canWrite(); }
    std::string passedHead(size_t count) final { return m_head.substr(0, count); }

    /// Always throws.
    uint64_t size() final;
    /// Whether the file can be downloaded. It asks on a connection of its own, so an open file is not disturbed.
    bool exists() final;

protected:
    /// `protocol` names the backend in messages.
    explicit NetworkFile(const char* protocol) : m_protocol(protocol) {}

    virtual CKesNetwork& transfer() = 0;
    virtual const CKesNetwork& transfer() const = 0;
    /// Starts the transfer for m_mode. False leaves the reason in the transfer; a mode that is not offered throws.
    virtual bool startTransfer() = 0;
    virtual bool probe() const = 0;

private:
    void requireReadable() const;
    void noteHead(std::string_view bytes);

    const char* m_protocol;
    std::string m_head;  ///< the first few bytes that have passed
    bool m_isOpen = false;
    bool m_isUpload = false;
    bool m_isEof = true;
};

}  // namespace kes
