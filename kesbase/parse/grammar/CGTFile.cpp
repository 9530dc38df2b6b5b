/*
 * Loads compiled grammar tables and builds the scanner and parser from them. Both load() functions
 * end in the stream version, which replaces the tables only after a complete read; getScanner()
 * and getParser() then each make a new object from the current tables.
 */
#include "kesbase/parse/grammar/CGTFile.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "kesbase/foundation/text/Utf.h"
#include "kesbase/parse/grammar/GrammarTableReader.h"

bool CGTFile::load(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return load(stream);
}

bool CGTFile::load(std::istream& stream) {
    std::ostringstream bytes;
    // Inserting an empty buffer sets the fail bit, so an empty file ends here as well as one that
    // did not open.
    if (!stream || !(bytes << stream.rdbuf())) {
        m_loadError = "The file is missing, unreadable or empty\n";
        return false;
    }
    try {
        // Built aside, because reading may throw and the old grammar must then stay whole.
        auto tables = std::make_unique<const GrammarTables>(kes::readGrammarTables(bytes.view()));
        // Scanner and parser go before the tables they were made from.
        m_scanner.reset();
        m_parser.reset();
        m_tables = std::move(tables);
        m_loadError.clear();
        return true;
    } catch (const kes::GrammarTableError& failure) {
        m_loadError = failure.what();
        return false;
    }
}

DFA* CGTFile::getScanner() {
    if (m_tables) m_scanner = std::make_unique<DFA>(*m_tables);
    return m_scanner.get();
}

LALR* CGTFile::getParser() {
    if (m_tables) m_parser = std::make_unique<LALR>(*m_tables);
    return m_parser.get();
}

void CGTFile::printInfo() const {
    if (const GrammarInfo* info = getInfo()) {
        fmt::print("Grammar Information\nName: {}\n, {}\nAuthor: {}\nAbout: {}\n", kes::toUtf8(info->name),
                   kes::toUtf8(info->version), kes::toUtf8(info->author), kes::toUtf8(info->about));
    }
}
