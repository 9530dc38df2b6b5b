#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/dates/DateTime.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {

class Value;

/// What the foundation asks of the application around it. The methods here answer for a process without a user
/// interface or an open library; the application shell, and tests, override them.
class Host {
public:
    virtual ~Host() = default;

    /// The local date and time, to the second.
    virtual DateTime now() const;
    /// A clock that only goes forward.
    virtual uint64_t milliseconds() const;
    /// How the user's locale writes a date in digits, with "D" and "M" in either case for day and month.
    virtual std::string shortDatePattern() const;
    virtual std::filesystem::path programFolder() const;
    virtual std::string commandLine() const;

    /// Keeps the interface alive during long work. True when the user asks to stop, which counts only if `breakable`.
    virtual bool checkUserBreak(bool /*breakable*/) { return false; }
    virtual bool isUserBreakEnabled() const { return true; }

    /// The window that shows the progress of long work.
    virtual bool isWorkingMessageOpen() const { return false; }
    virtual void openWorkingMessage(TextId /*text*/) {}
    virtual void closeWorkingMessage() {}
    /// Sets the count that it shows or, with `add`, raises it.
    virtual void setWorkingMessageCount(int32_t /*count*/, bool /*add*/) {}

    /// The first year of the hundred that two-digit years stand for in the open library.
    virtual int centuryBase() const { return kDefaultCenturyBase; }
    /// Entry n (from 1) of the current library's table of date formats; empty when there is none.
    virtual std::string dateFormatEntry(int /*entry*/) const { return {}; }

    /// The system items that the application keeps. False when it has no such item.
    virtual bool getApplicationSetting(int /*item*/, Value& /*value*/) { return false; }
    virtual bool setApplicationSetting(int /*item*/, const Value& /*value*/) { return false; }
    /// This process's number (from 1) among the users of the current data file, 0 when that file is not shared,
    /// nothing when there is no current data file.
    virtual std::optional<int32_t> dataFileUserNumber() const { return std::nullopt; }
    /// True while the error code and error text items must read as "no error".
    virtual bool errorItemsExpired() const { return false; }
    /// The application assigns one of those items, after which they no longer expire.
    virtual void keepErrorItems() {}

    static constexpr int kDefaultCenturyBase = 1980;
};

inline Host& host() {
    return Service<Host>::get();
}

/// Shows the working message for the length of a scope, unless one is open already.
class WorkingMessage {
public:
    explicit WorkingMessage(TextId text) : m_opened(!host().isWorkingMessageOpen()) {
        if (m_opened) host().openWorkingMessage(text);
    }
    WorkingMessage(const WorkingMessage&) = delete;
    WorkingMessage& operator=(const WorkingMessage&) = delete;
    ~WorkingMessage() {
        if (m_opened) host().closeWorkingMessage();
    }

private:
    bool m_opened;
};

}  // namespace pardo
