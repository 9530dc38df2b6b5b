#pragma once

#include <memory>

#include "runtime/exchange/ExchangeFormat.h"

namespace pardo {

class WindowInstance;

/// The import that methods read from, prepared by a command and read value by value until it is ended, and the
/// description of the columns that the exchange windows share. Both are the process's, one each.
class ExchangeState {
public:
    /// Null while no import is prepared.
    ExchangeFormat* methodImport() const { return m_import.get(); }
    /// The import that a command prepared; an earlier one ends first.
    void beginMethodImport(std::unique_ptr<ExchangeFormat> format);
    /// Ends the method import; with a file, only when the import reads that very file.
    void endMethodImport(const FileObject* file = nullptr);

    /// The column of the window import's last value, 0 before the first of a row.
    int& importColumn() { return m_column; }
    /// Set once the window import has read its last row.
    bool& importEnded() { return m_ended; }

    /// Made on first use; kept until the libraries close.
    ExchangeSpec& interactiveSpec();
    /// Frees the interactive description and ends the method import, as the closing of the libraries does.
    void discard();

private:
    std::unique_ptr<ExchangeFormat> m_import;
    std::unique_ptr<ExchangeSpec> m_interactive;
    int m_column = 0;
    bool m_ended = false;
};

ExchangeState& exchangeState();

inline void endMethodImport(const FileObject* file) {
    exchangeState().endMethodImport(file);
}
inline void discardExchangeState() {
    exchangeState().discard();
}

/// How a window import's step ended.
enum class ImportStep : int32_t { Go = 1, RowRead = 6, NothingRead = 7 };

/// Reads the next row of the method import into the window's fields, in their order: each field's value becomes its
/// item's, upper-cased for an entry field that asks for that, and the fields after it show the change. RowRead when
/// a value was read, NothingRead when the row gave none; the import is marked ended when its data did.
ImportStep importIntoWindowFields(WindowInstance& window);

}  // namespace pardo
