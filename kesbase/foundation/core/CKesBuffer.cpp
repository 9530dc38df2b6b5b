#include "kesbase/foundation/core/CKesBuffer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>

#include "kesbase/foundation/core/KesException.h"
#include "platform/ByteOrder.h"

using platform::fitsWithin;

namespace {

void require(bool condition, const char* message) {
    if (!condition) KES_THROW_SYSTEM(kes::kAssertionCode, message);
}

/// Runs a change of the owned bytes, which stay as they were when there is no memory for it.
template <typename Change>
void allocating(Change change) {
    try {
        change();
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    KES_THROW_SYSTEM(kes::kMemoryCode, "Could not get memory");
}

}  // namespace

CKesBuffer::CKesBuffer(const void* data, size_t length) {
    if (!data) KES_THROW_SYSTEM(kes::kConversionCode, "constructor called with void buffer");
    assign(data, length);
}

CKesBuffer::CKesBuffer(CKesBuffer&& other) noexcept
    : m_owned(std::move(other.m_owned)),
      m_attached(other.m_attached),
      m_attachedLength(other.m_attachedLength),
      m_null(other.m_null) {
    other.reinit();
}

CKesBuffer& CKesBuffer::operator=(const CKesBuffer& other) {
    assign(other);
    return *this;
}

CKesBuffer& CKesBuffer::operator=(CKesBuffer&& other) {  // NOLINT(performance-noexcept-move-constructor)
    if (isAttached() || other.isAttached() || other.m_null || &other == this) return *this = other;
    m_owned = std::move(other.m_owned);
    m_null = false;
    other.reinit();
    return *this;
}

KesString CKesBuffer::getString() const {
    return KesString(view().substr(0, view().find('\0')));
}

char& CKesBuffer::operator[](size_t index) {
    return const_cast<char&>(std::as_const(*this)[index]);
}

const char& CKesBuffer::operator[](size_t index) const {
    require(index < length(), "operator[]: Index out of bounds");
    return getPtr()[index];
}

bool CKesBuffer::attach(const void* data, size_t length) {
    m_null = !data;
    if (data) {
        m_attached = {static_cast<char*>(const_cast<void*>(data)), length};
        m_attachedLength = length;
    }
    return true;
}

void CKesBuffer::reinit() noexcept {
    std::string().swap(m_owned);
    m_attached = {};
    m_attachedLength = 0;
    m_null = true;
}

void CKesBuffer::setNull(bool null) noexcept {
    m_null = null;
    if (!null) return;
    m_owned.clear();
    m_attachedLength = 0;
}

bool CKesBuffer::init(size_t length, char fill) {
    if (isAttached()) {
        set(0, fill, length);
    } else {
        allocating([&] { m_owned.assign(length, fill); });
        m_null = false;
    }
    return true;
}

bool CKesBuffer::assign(const void* data, size_t length) {
    if (data && isAttached()) {
        require(length <= m_attachedLength, "buffer to assign longer than attached buffer!");
        std::memmove(getPtr(), data, length);
    } else if (data) {
        allocating([&] { m_owned.assign(static_cast<const char*>(data), length); });
    }
    m_null = !data;
    return true;
}

bool CKesBuffer::assign(const CKesBuffer& other) {
    if (&other == this) return true;
    if (!other.m_null && other.isEmpty()) m_attachedLength = 0;
    return assign(other.m_null ? nullptr : other.getPtr(), other.length());
}

bool CKesBuffer::insert(size_t position, const void* data, size_t length) {
    if (data) allocating([&] { m_owned.insert(position, static_cast<const char*>(data), length); });
    m_null = !data;
    return true;
}

bool CKesBuffer::append(const void* data, size_t length) {
    require(!data || !isAttached(), "Cannot append to attached buffer!");
    return insert(m_owned.size(), data, length);
}

bool CKesBuffer::append(const CKesBuffer& other) {
    return append(other.m_null ? nullptr : other.getPtr(), other.length());
}

bool CKesBuffer::prepend(const void* data, size_t length) {
    require(!data || !isAttached(), "Cannot prepend to attached buffer!");
    return insert(0, data, length);
}

bool CKesBuffer::prepend(const CKesBuffer& other) {
    return prepend(other.m_null ? nullptr : other.getPtr(), other.length());
}

CKesBuffer& CKesBuffer::operator<<(const CKesBuffer& other) {
    append(other);
    return *this;
}

CKesBuffer& CKesBuffer::operator<<(const char* text) {
    KES_ASSERT_AS(text != nullptr, "pcString!=NULL");
    append(text, std::strlen(text));
    return *this;
}

CKesBuffer& CKesBuffer::operator<<(const KesString& text) {
    const std::string_view bytes = text.bytes();
    append(bytes.data(), bytes.size());
    return *this;
}

bool CKesBuffer::resize(size_t length) {
    if (isAttached()) {
        require(length <= m_attached.size(), "Cannot resize attached buffer!");
        m_attachedLength = length;
    } else if (length != m_owned.size()) {
        allocating([&] { m_owned.resize(length); });
        m_null = length == 0;
    }
    return true;
}

bool CKesBuffer::rresize(size_t length) {
    if (isAttached() || length == 0 || length == m_owned.size()) return resize(length);
    if (length < m_owned.size()) {
        m_owned.erase(0, m_owned.size() - length);
    } else {
        allocating([&] { m_owned.insert(0, length - m_owned.size(), '\0'); });
    }
    m_null = false;
    return true;
}

bool CKesBuffer::copy(const void* source, void* destination, size_t count) {
    char* target = static_cast<char*>(destination);
    require(source != nullptr, "copy(void*, void*, long) called with NULL buffer");
    require(std::less_equal<>()(target, getPtr() + length()), "copy(void*, void*, long) would copy outside of buffer");
    require(count > 0, "copy(void*, void*, long) called with null bytes");
    require(std::less_equal<>()(getPtr(), target), "copy(void*, void*, long) would copy before buffer");
    require(fitsWithin(length(), static_cast<size_t>(target - getPtr()), count),
            "copy(void*, void*, long) would copy over end of buffer");
    std::memmove(target, source, count);
    return true;
}

bool CKesBuffer::copy(const void* source, size_t target, size_t count) {
    require(source != nullptr, "Assertion failed: p_pSource != NULL");
    require(target <= length(), "Assertion failed: p_ulTarget <= length()");
    require(fitsWithin(length(), target, count), "Assertion failed: p_ulTarget + p_ulCount <= length()");
    require(count > 0, "Assertion failed: p_ulCount > 0");
    std::memmove(getPtr() + target, source, count);
    return true;
}

bool CKesBuffer::copy(const CKesBuffer& source, size_t from, size_t to, size_t count) {
    if (count == 0) return true;
    require(from < source.length(), "copy(CKesBuffer&, long, long, long) source position outside buffer");
    require(to < length(), "copy(CKesBuffer&, long, long, long) destination outside of buffer");
    require(fitsWithin(source.length(), from, count),
            "copy(CKesBuffer&, long, long, long) source length outside of buffer");
    if (!fitsWithin(length(), to, count)) {
        require(!isAttached(), "Cannot resize attached buffer!");
        resize(to + count);
    }
    std::memmove(getPtr() + to, source.getPtr() + from, count);
    return true;
}

size_t CKesBuffer::set(size_t position, char fill, size_t count) noexcept {
    if (position >= length()) return 0;
    count = std::min(count, length() - position);
    std::memset(getPtr() + position, fill, count);
    return count;
}

bool CKesBuffer::replace(const CKesBuffer& find, const CKesBuffer& with) {
    return find.length() == with.length() && replace(find.getPtr(), with.getPtr(), find.length());
}

bool CKesBuffer::replace(const void* find, const void* with, size_t length) {
    require(find && with, "replace(void*, long, void*) called with NULL buffer");
    if (length == 0) return false;
    const std::string_view pattern(static_cast<const char*>(find), length);
    bool replaced = false;
    for (size_t at = view().find(pattern); at != std::string_view::npos; at = view().find(pattern, at + length)) {
        std::memmove(getPtr() + at, with, length);
        replaced = true;
    }
    return replaced;
}

CKesBuffer CKesBuffer::mid(size_t position, size_t count) const {
    require(fitsWithin(length(), position, count), "mid(long, long): Index out of bounds");
    return {getPtr() + position, count};
}

CKesBuffer CKesBuffer::left(size_t count) const {
    return mid(0, std::min(count, length()));
}

CKesBuffer CKesBuffer::right(size_t count) const {
    count = std::min(count, length());
    return mid(length() - count, count);
}
