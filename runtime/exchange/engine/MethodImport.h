#pragma once

#include <memory>

#include "runtime/exchange/ExchangeFormat.h"
#include "runtime/exchange/engine/WindowImport.h"

namespace pardo {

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

    /// Where the import into a window stands in its row.
    WindowImportProgress& windowImport() { return m_window; }

    /// Made on first use; kept until the libraries close.
    ExchangeSpec& interactiveSpec();
    /// Frees the interactive description and ends the method import, as the closing of the libraries does.
    void discard();

private:
    std::unique_ptr<ExchangeFormat> m_import;
    std::unique_ptr<ExchangeSpec> m_interactive;
    WindowImportProgress m_window;
};

ExchangeState& exchangeState();

inline void endMethodImport(const FileObject* file) {
    exchangeState().endMethodImport(file);
}
inline void discardExchangeState() {
    exchangeState().discard();
}

}  // namespace pardo
