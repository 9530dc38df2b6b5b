#pragma once

#include <cstdint>
#include <functional>

#include "runtime/library/LibraryClass.h"

namespace pardo {

class Event;
class Library;
class MethodInstance;

/// The debugger's name for one method line: the library (a number of `libraryIds()`), the class, the method and
/// the line's byte offset in the method's code (0 before the method has started). Empty without library and class.
struct MethodPosition {
    uint32_t library = 0;
    int32_t classRef = 0;
    int16_t methodNumber = 0;
    int32_t lineOffset = 0;
    /// A break point that goes once it has stopped.
    bool oneShot = false;

    bool empty() const { return library == 0 && classRef == 0; }
    /// The same line, whatever the flag.
    bool sameLine(const MethodPosition& other) const {
        return library == other.library && classRef == other.classRef && methodNumber == other.methodNumber &&
               lineOffset == other.lineOffset;
    }
    bool sameMethod(const MethodPosition& other) const {
        return library == other.library && classRef == other.classRef && methodNumber == other.methodNumber;
    }
    bool inClass(uint32_t lib, ClassNumber number) const { return library == lib && classRef == number; }
    /// Names a line that runs: not empty, and at an offset of at least 1.
    bool namesLine() const { return !empty() && lineOffset >= 1; }

    /// Where the instance stands: the line it runs next.
    static MethodPosition of(const MethodInstance& instance);
};

struct MethodPositionHash {
    size_t operator()(const MethodPosition& position) const {
        return std::hash<uint64_t>()((static_cast<uint64_t>(position.library) << 48) ^
                                     (static_cast<uint64_t>(static_cast<uint32_t>(position.classRef)) << 24) ^
                                     (static_cast<uint64_t>(static_cast<uint16_t>(position.methodNumber)) << 32) ^
                                     static_cast<uint32_t>(position.lineOffset));
    }
};
struct SameLine {
    bool operator()(const MethodPosition& a, const MethodPosition& b) const { return a.sameLine(b); }
};

/// An event held by the debugger without owning it: it reads as gone once the event is deleted, also when another
/// event takes its memory.
class EventRef {
public:
    EventRef() = default;
    explicit EventRef(const Event* event);

    static EventRef sharedNull();
    bool isSharedNull() const { return m_sharedNull; }
    bool isSet() const { return m_event != nullptr || m_sharedNull; }
    /// The very event, while it lives.
    bool is(const Event* event) const;
    /// The method instance, while it lives; null for any other event.
    MethodInstance* instance() const;
    void clear() { *this = {}; }

private:
    const Event* m_event = nullptr;
    uint32_t m_serial = 0;
    bool m_sharedNull = false;
};

}  // namespace pardo
