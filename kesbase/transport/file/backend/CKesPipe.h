#pragma once

#include "kesbase/transport/file/backend/CKesFileBase.h"

/// The backend of "pipe://" names. It moves nothing: what is written is dropped, and it is always at its end.
class CKesPipe final : public CKesFileBase {
public:
    int nativeLevel() const override { return kes::kFullAccess; }
    void open() override {}

    /// True, with the buffer as it was: only eof() tells the end.
    bool read(CKesBuffer& /*buffer*/, size_t /*count*/) override { return true; }
    size_t readInto(std::span<char> /*target*/) override { return 0; }
    void write(std::string_view /*bytes*/) override {}

    bool eof() const override { return true; }
    void seek(uint64_t /*offset*/) override {}
    void seekEnd(int64_t /*offset*/) override {}
    std::string passedHead(size_t /*count*/) override { return {}; }

    uint64_t size() override { return 0; }
    bool exists() override { return false; }
};
