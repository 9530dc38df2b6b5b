// Options, opening and closing. Reading and writing have a file each beside this one.

#include "kesbase/parse/split/CKesFileSplitter.h"

#include <exception>

#include "kesbase/foundation/log/Log.h"
#include "platform/ScopeExit.h"

CKesFileSplitter::CKesFileSplitter() {
    const struct {
        const char* name;
        const char* initial;
        KesString& variable;
    } texts[] = {
        {"encoding", "UTF-8", m_encoding},
        {"rowmode", "delimited", m_recordOptions.mode},
        {"rowdelim", "\n", m_recordOptions.delimiter},
        {"rowquote", "\"", m_recordOptions.quote},
        {"rowescape", "\\", m_recordOptions.escape},
        {"rowdef", "", m_recordOptions.definition},
        {"colmode", "delimited", m_fieldOptions.mode},
        {"coldelim", ";", m_fieldOptions.delimiter},
        {"colquote", "\"", m_fieldOptions.quote},
        {"colescape", "\\", m_fieldOptions.escape},
        {"coldef", "", m_fieldOptions.definition},
        {"nullmode", "read", m_nullModeName},
        {"nullsubst", "", m_nullSubstitute},
    };
    for (const auto& text : texts) m_options.assignStringVar(text.name, text.initial, &text.variable);
    m_options.assignStringVar("writeheader", "", &m_headerText, OPTION_UNICODE);
    m_options.assignIntVar("byteskip", "0", &m_byteSkip);
    m_options.assignIntVar("lineskip", "0", &m_lineSkip);
    m_options.assignBoolVar("userowquote", "0", &m_recordOptions.useQuote);
    m_options.assignBoolVar("usecolquote", "0", &m_fieldOptions.useQuote);
    m_options.assignBoolVar("header", "0", &m_header);
    m_options.assignBoolVar("append", "0", &m_append);
    m_options.assignBoolVar("UNICODE", "0", &m_unicode);
}

CKesFileSplitter::~CKesFileSplitter() {
    int_destroy();
}

/// Always false, for the caller to pass on.
bool CKesFileSplitter::fail(const KesString& reason) {
    setError(reason);
    return false;
}

bool CKesFileSplitter::setFile(const KesString& name) {
    close();
    m_file.setFile(name);
    m_fileName = KesString(name);
    return true;
}

void CKesFileSplitter::int_create() {
    close();
    m_records.reset();
    m_records = kes::makeRecordSplitter(m_recordOptions, m_encoding);
    m_fieldLayout = kes::makeFieldLayout(m_fieldOptions);
    m_nullMode = m_nullModeName.equalsIgnoreCase("REPLACE")  ? NullMode::Replace
                 : m_nullModeName.equalsIgnoreCase("DELETE") ? NullMode::Delete
                                                             : NullMode::Keep;
    m_headerDue = HeaderDue::Everything;
    m_nullUnits = m_nullMode == NullMode::Replace ? m_nullSubstitute.toUtf16() : std::u16string();
    clearError();
}

void CKesFileSplitter::closeQuietly() noexcept {
    try {
        close();
    } catch (const std::exception&) {
        kes::reportUnknownError();
    }
}

void CKesFileSplitter::int_destroy() noexcept {
    closeQuietly();
    m_records.reset();
    m_fieldLayout.reset();
}

void CKesFileSplitter::openFile() {
    const bool appending = m_writeMode && m_append;
    const bool streaming = m_file.nativeLevel() == kes::kSequentialAccess && !appending;
    m_file.setLevel(streaming ? kes::kSequentialAccess : kes::kFullAccess);
    m_file.setMode(appending ? eFileMode::Append : m_writeMode ? eFileMode::Write : eFileMode::Read);
    m_records->open(m_file);
    m_open = true;
    m_recordsEnded = false;
    m_tooWide.reset();
}

bool CKesFileSplitter::open() {
    if (m_fileName.isEmpty()) return fail("No file set");
    int_create();
    openFile();
    platform::ScopeExit giveUp([this] { closeQuietly(); });
    // A file that is written starts anew or grows at its end, so the skips are for reading only: applied to
    // writing, they would put NUL bytes before the first row, or read from a file that is open for writing.
    if (!m_writeMode && (!int_doSkip() || !int_updateMetadata())) return false;
    if (m_writeMode && m_append && m_file.size() != 0) m_headerDue = HeaderDue::Nothing;
    giveUp.dismiss();
    return true;
}

bool CKesFileSplitter::close() {
    m_open = false;
    m_recordCount = 0;
    m_cutter.reset();
    if (m_records) m_records->close();
    m_file.close();
    return true;
}

bool CKesFileSplitter::truncate() {
    if (m_fileName.isEmpty()) return fail("No file set");
    close();
    m_file.truncate();
    if (!open()) return false;
    m_recordCount = 0;
    return true;
}

bool CKesFileSplitter::rewind() {
    if (!m_open) return fail("rewind on closed file");
    if (!m_records->rewind()) return false;
    m_recordsEnded = false;
    m_tooWide.reset();
    return true;
}

bool CKesFileSplitter::lock() {
    m_file.lock();
    return true;
}

bool CKesFileSplitter::unlock() {
    m_file.unlock();
    return true;
}
