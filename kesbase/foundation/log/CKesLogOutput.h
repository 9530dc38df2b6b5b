#pragma once

#include <map>
#include <string>
#include <string_view>

#include "kesbase/foundation/Export.h"
#include "kesbase/foundation/log/CKesLogMessage.h"

/// Where a log's entries go. An output turns each entry into a line, by its option "format", and delivers it.
/// Its log calls it from one thread at a time.
class KES_API CKesLogOutput {
public:
    CKesLogOutput();
    virtual ~CKesLogOutput() = default;
    CKesLogOutput(const CKesLogOutput&) = delete;
    CKesLogOutput& operator=(const CKesLogOutput&) = delete;

    /// The log adds an output only when this answers true.
    virtual bool open() { return true; }
    /// Delivers an entry, or keeps it for flush().
    virtual bool write(const CKesLogMessage& entry) = 0;
    virtual void flush() {}
    /// Empties the target.
    virtual void truncate() {}

    void setOption(const std::string& key, const std::string& value) { m_options[key] = value; }
    /// The default also stands in for an empty value.
    std::string getOption(const std::string& key, const std::string& defaultValue = "") const;

    /// Appends the line of an entry: `pattern` with the first of each of $timestamp$, $counter$, $type$, $code$,
    /// $module$, $file$, $function$, $line$, $message$, $group$, $app$, $thread$, $host$, $IP$, $user$ and $build$
    /// replaced by its value.
    static void format(std::string_view pattern, std::string& line, const CKesLogMessage& entry);

    /// Rules are accepted and have no effect: every entry passes.
    static bool addFilterRule(const std::string&, const std::string&, const std::string&, const std::string&) {
        return true;
    }
    static bool acceptsMessage(const CKesLogMessage& /*entry*/) { return true; }
    /// No output takes an entry as separate values: always false.
    template <class... Fields>
    static bool writeFields(const Fields&... /*fields*/) {
        return false;
    }

    const std::string& lastError() const { return m_lastError; }
    /// Reports a failure of the log itself, on standard output.
    static void printError(std::string_view text);

protected:
    void setError(const std::string& text) { m_lastError = text; }

private:
    std::map<std::string, std::string> m_options;
    std::string m_lastError;
};
