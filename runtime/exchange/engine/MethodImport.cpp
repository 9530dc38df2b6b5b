/*
 * Keeps the one method import and the shared column description, and makes sure an import is
 * finished before it is replaced or dropped.
 */
#include "runtime/exchange/engine/MethodImport.h"

namespace pardo {

void ExchangeState::beginMethodImport(std::unique_ptr<ExchangeFormat> format) {
    endMethodImport();
    m_import = std::move(format);
    m_window = WindowImportProgress();
}

void ExchangeState::endMethodImport(const FileObject* file) {
    // With nothing prepared this does nothing, so beginMethodImport and discard can call it at any
    // time.
    if (!m_import || (file != nullptr && m_import->attachedFile() != file)) return;
    m_import->finish();
    m_import.reset();
}

ExchangeSpec& ExchangeState::interactiveSpec() {
    if (!m_interactive) m_interactive = std::make_unique<ExchangeSpec>();
    return *m_interactive;
}

void ExchangeState::discard() {
    m_interactive.reset();
    endMethodImport();
}

ExchangeState& exchangeState() {
    static ExchangeState state;
    return state;
}

}  // namespace pardo
