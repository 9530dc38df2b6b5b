#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "kesbase/foundation/Export.h"
#include "kesbase/parse/grammar/DFA.h"
#include "kesbase/parse/grammar/GrammarTables.h"
#include "kesbase/parse/grammar/LALR.h"

/// A compiled grammar table file (".cgt", docs/grammar-tables.md) in memory, and the maker of the scanner and
/// the parser that run on it. Used by one thread at a time.
class KES_API CGTFile {
public:
    CGTFile() = default;
    CGTFile(const CGTFile&) = delete;
    CGTFile& operator=(const CGTFile&) = delete;

    /// Replaces the grammar. False for a file that is unreadable, cut short or damaged: getLoadError() then
    /// says why, and the grammar loaded before stays.
    bool load(const std::filesystem::path& path);
    bool load(std::istream& stream);

    const std::string& getLoadError() const { return m_loadError; }

    /// Null until a grammar is loaded.
    const GrammarInfo* getInfo() const { return m_tables ? &m_tables->info : nullptr; }

    /// A fresh scanner or parser, which lives until the next one is asked for or another grammar is loaded.
    /// Null until a grammar is loaded.
    DFA* getScanner();
    LALR* getParser();

    /// Writes name, version, author and description to standard output.
    void printInfo() const;

private:
    std::string m_loadError;
    std::unique_ptr<const GrammarTables> m_tables;
    std::unique_ptr<DFA> m_scanner;
    std::unique_ptr<LALR> m_parser;
};
