#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/text/KesString.h"

/// Raw bytes and a null flag. A buffer either owns its memory, which grows geometrically and is kept
/// until reinit(), or is attached to someone else's, which it reads and overwrites but never frees or
/// grows. Misuse throws KesSystemException. One thread at a time.
///
/// A null source (a null pointer or a null buffer) sets the null flag and leaves the bytes alone.
class KES_API CKesBuffer {
public:
    /// Null and empty.
    CKesBuffer() noexcept = default;
    /// `length` zero bytes.
    explicit CKesBuffer(size_t length) { init(length); }
    /// Copies the bytes; throws for a null pointer.
    CKesBuffer(const void* data, size_t length);
    /// Takes the bytes over.
    explicit CKesBuffer(std::string bytes) noexcept : m_owned(std::move(bytes)), m_null(false) {}
    /// The copy owns its bytes, also when `other` is attached.
    CKesBuffer(const CKesBuffer& other) { assign(other); }
    /// Leaves `other` null.
    CKesBuffer(CKesBuffer&& other) noexcept;
    ~CKesBuffer() = default;

    /// Both act as assign(), so an attached buffer is overwritten in place.
    CKesBuffer& operator=(const CKesBuffer& other);
    CKesBuffer& operator=(CKesBuffer&& other);  // NOLINT(performance-noexcept-move-constructor)

    bool isNull() const noexcept { return m_null; }
    bool isEmpty() const noexcept { return length() == 0; }
    bool isAttached() const noexcept { return m_attached.data() != nullptr; }
    size_t length() const noexcept { return isAttached() ? m_attachedLength : m_owned.size(); }
    /// Never null; valid until the buffer grows.
    char* getPtr() noexcept { return isAttached() ? m_attached.data() : m_owned.data(); }
    const char* getPtr() const noexcept { return isAttached() ? m_attached.data() : m_owned.data(); }
    std::string_view view() const noexcept { return {getPtr(), length()}; }
    /// The bytes up to the first zero byte, as a byte-mode string.
    KesString getString() const;

    /// Throws at or past the end.
    char& operator[](size_t index);
    const char& operator[](size_t index) const;

    /// Compares the bytes, not the null flags.
    bool operator==(const CKesBuffer& other) const noexcept { return view() == other.view(); }

    /// Views `data`, which must outlive that use, until reinit().
    bool attach(const void* data, size_t length);
    /// Back to a new buffer: null, not attached, without memory.
    void reinit() noexcept;
    /// True also empties the buffer.
    void setNull(bool null = true) noexcept;

    /// `length` copies of `fill`. An attached buffer keeps its length and is filled that far at most.
    bool init(size_t length, char fill = 0);
    /// An attached buffer keeps its length, and throws when the bytes do not fit.
    bool assign(const void* data, size_t length);
    bool assign(const CKesBuffer& other);

    /// The bytes may lie in this buffer. An attached buffer throws.
    bool append(const void* data, size_t length);
    bool append(const CKesBuffer& other);
    bool prepend(const void* data, size_t length);
    bool prepend(const CKesBuffer& other);

    /// All of these append to this buffer, operator+ too.
    CKesBuffer& operator<<(const CKesBuffer& other);
    CKesBuffer& operator<<(const char* text);
    CKesBuffer& operator<<(const KesString& text);
    CKesBuffer& operator+=(const CKesBuffer& other) { return *this << other; }
    CKesBuffer& operator+(const CKesBuffer& other) { return *this << other; }

    /// Keeps the first bytes. An owned buffer that shrinks to nothing becomes null; an attached one
    /// cannot pass the length that it was attached with.
    bool resize(size_t length);
    /// Keeps the last bytes of an owned buffer.
    bool rresize(size_t length);

    /// Copy `count` bytes into this buffer; the ranges may overlap. Only the last form grows it.
    bool copy(const void* source, void* destination, size_t count);
    bool copy(const void* source, size_t target, size_t count);
    bool copy(const CKesBuffer& source, size_t from, size_t to, size_t count);

    /// Fills up to the end at most, and answers the number of bytes filled.
    size_t set(size_t position, char fill, size_t count) noexcept;
    /// Zeroes every byte; the length stays.
    void clear() noexcept { set(0, 0, length()); }

    /// Overwrites each occurrence with as many other bytes; true when there was one.
    bool replace(const CKesBuffer& find, const CKesBuffer& with);
    bool replace(const void* find, const void* with, size_t length);

    /// Throws when the range does not lie in the buffer; left and right cut their count instead.
    CKesBuffer mid(size_t position, size_t count) const;
    CKesBuffer left(size_t count) const;
    CKesBuffer right(size_t count) const;

private:
    bool insert(size_t position, const void* data, size_t length);

    std::string m_owned;
    std::span<char> m_attached;   ///< all the memory that was attached
    size_t m_attachedLength = 0;  ///< the part of it in use
    bool m_null = true;
};
