#pragma once

#include <atomic>
#include <cstdint>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/core/CKesMutex.h"
#include "kesbase/foundation/core/CKesVariant.h"
#include "kesbase/foundation/core/LogType.h"
#include "kesbase/foundation/text/KesString.h"

class CKesLog;

/// The base of most product classes. It gives an object a last-error text, in which operations that
/// answer false leave their reason, and a mutex of its own; making one allocates nothing.
/// Any thread may lock an object and write to the log. The error text is not guarded.
class KES_API CKesObject {
public:
    CKesObject() noexcept = default;
    /// A copy starts afresh: no error, and a mutex of its own.
    CKesObject(const CKesObject& /*other*/) noexcept {}
    /// Always throws KesException. A derived class that can be assigned defines its own operator.
    CKesObject& operator=(const CKesObject& other);
    virtual ~CKesObject();

    /// Also traces the text, secrets masked, from trace level 3.
    void setError(const KesString& text);
    KesString getLastErrorText() const { return m_errorText; }
    bool hasError() const noexcept { return m_hasError; }
    void clearError() noexcept {
        m_errorText.clear();
        m_hasError = false;
    }

    /// Waits for the object's mutex, which a thread may take more than once. Always true.
    bool lock() const;
    /// Undoes one lock() of the calling thread. False when the object was never locked.
    bool release() const noexcept;

    static CKesLog* getLog();

    /// Writes a log entry and answers its message: `text` with "%s", "%c", "%d" and "%x" replaced by the
    /// arguments in turn, and a line feed.
    static KesString write(const KesString& module, const KesString& file, uint32_t line, const KesString& function,
                           eLogType type, int32_t code, const KesString& text, const CKesVariant& a1 = "",
                           const CKesVariant& a2 = "", const CKesVariant& a3 = "", const CKesVariant& a4 = "",
                           const CKesVariant& a5 = "");

    /// As write() without arguments; whatever follows `text` is not read.
    template <typename... Ignored>
    static KesString message(const KesString& module, const KesString& file, uint32_t line, const KesString& function,
                             eLogType type, int32_t code, const KesString& text, const Ignored&... /*ignored*/) {
        return write(module, file, line, function, type, code, text);
    }

private:
    KesString m_errorText;
    mutable CKesMutex m_mutex;
    mutable std::atomic<bool> m_everLocked = false;
    bool m_hasError = false;
};

/// Keeps one CKesObject locked until the end of the scope. It does not own the object.
class CKesAutoLock {
public:
    CKesAutoLock() noexcept = default;
    explicit CKesAutoLock(const CKesObject* object) { lock(object); }
    CKesAutoLock(const CKesAutoLock&) = delete;
    CKesAutoLock& operator=(const CKesAutoLock&) = delete;
    ~CKesAutoLock() { unlock(); }

    /// Locks `object` in place of the one held so far; false for a null pointer.
    bool lock(const CKesObject* object) {
        unlock();
        m_object = object;
        return m_object && m_object->lock();
    }

private:
    void unlock() noexcept {
        if (m_object) m_object->release();
    }

    const CKesObject* m_object = nullptr;
};
