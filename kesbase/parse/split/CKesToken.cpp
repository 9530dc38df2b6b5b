/*
 * Finds the next delimiter from m_scanPosition on and hands out the text before it as a view into
 * m_text. When the buffered text shows no end, findFieldEnd() drops what was consumed, reads
 * another block and resumes the same search. The rules for delimiters and quotes are in m_layout,
 * which is rebuilt whenever an option changes.
 */
#include "kesbase/parse/split/CKesToken.h"

#include "kesbase/foundation/log/Log.h"

CKesToken::CKesToken() {
    m_options.assignStringVar("delimiter", ";", &m_delimiter, OPTION_UNICODE);
    m_options.assignStringVar("quote", "\"", &m_quote, OPTION_UNICODE);
    m_options.assignBoolVar("usequotes", "0", &m_useQuotes);
    m_options.assignBoolVar("stripquotes", "1", &m_stripQuotes);
    m_options.assignBoolVar("delimappend", "0", &m_appendDelimiter);
    // Builds m_layout from the defaults, since no option may ever be set.
    optionsChanged();
}

void CKesToken::optionsChanged() {
    // An empty quote switches quoting off for both reading and writing.
    m_layout = {m_delimiter.toUtf16(), m_useQuotes ? m_quote.toUtf16() : std::u16string(), m_stripQuotes};
}

bool CKesToken::getNext(std::u16string_view& field) {
    KES_TRACE(5, "CKesToken::getNext()");
    KES_TRACE(5, "Delimiter is: '%s'", m_delimiter);
    if (m_endOfFields) return false;

    kes::DelimitedLayout::Search search{m_scanPosition};
    const bool delimited = findFieldEnd(search);
    if (!delimited) {
        m_endOfFields = true;
        // "a;b;" gives two fields, as nothing follows the last delimiter. After a failure the
        // remainder is withheld, because it may be incomplete.
        if (hasFailed() || m_scanPosition == m_text.size()) {
            KES_TRACE(5, "End of data reached");
            return false;
        }
        KES_TRACE(5, "Delimiter not found");
    }
    field = m_layout.valueOf({m_text.data() + m_scanPosition, search.position - m_scanPosition}, search.quotes);
    m_scanPosition = search.position + (delimited ? m_layout.delimiter().size() : 0);
    return true;
}

/// Reads until the field's delimiter shows. False, with `search` at the end of the text, when the source ends first.
bool CKesToken::findFieldEnd(kes::DelimitedLayout::Search& search) {
    while (!m_layout.findEnd(m_text, search, false)) {
        KES_TRACE(5, "Need data. Reading data...");
        // Done before reading, so the buffer does not grow with the source.
        dropConsumedText(search);
        if (!read()) return m_layout.findEnd(m_text, search, true);
        KES_TRACE(5, "Success");
    }
    return true;
}

void CKesToken::dropConsumedText(kes::DelimitedLayout::Search& search) {
    // With a block size of 4096, text is moved only once 2048 units are consumed or nothing else
    // is left.
    if (m_scanPosition < m_text.size() && m_scanPosition < blockSize() / 2) return;
    KES_TRACE(5, "Shrinking buffer. Old size: %d", m_text.size());
    m_text.erase(0, m_scanPosition);
    // Both positions count from the start of m_text and must shift together.
    search.position -= m_scanPosition;
    m_scanPosition = 0;
    KES_TRACE(5, "Buffer shrunk. New Size: %d", m_text.size());
}

bool CKesToken::writeNext(std::u16string_view field) {
    m_piece.clear();
    // Fields a and b become "a;b", or "a;b;" when the delimiter is appended.
    if (m_fieldsWritten != 0 && !m_appendDelimiter) m_piece += m_layout.delimiter();
    m_piece.append(m_layout.quote()).append(field).append(m_layout.quote());
    if (m_appendDelimiter) m_piece += m_layout.delimiter();
    if (!write(m_piece)) return false;
    ++m_fieldsWritten;
    return true;
}
