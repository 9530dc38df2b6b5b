/*
 * Counts live dialog scopes in one global, so ending an inner dialog leaves the outer one counted.
 */
#include "runtime/shell/app/ModalState.h"

namespace pardo {
namespace {

int g_modalDepth = 0;

}  // namespace

bool isModalDialogShowing() {
    return g_modalDepth > 0;
}

ModalDialogScope::ModalDialogScope() {
    ++g_modalDepth;
}

ModalDialogScope::~ModalDialogScope() {
    --g_modalDepth;
}

}  // namespace pardo
