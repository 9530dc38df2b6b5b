#pragma once

namespace pardo {

/// Whether a modal dialog runs now, at any depth: presses then stop no long work.
bool isModalDialogShowing();

/// Marks a modal dialog as running for the length of a scope; scopes nest.
class ModalDialogScope {
public:
    ModalDialogScope();
    ModalDialogScope(const ModalDialogScope&) = delete;
    ModalDialogScope& operator=(const ModalDialogScope&) = delete;
    ~ModalDialogScope();
};

}  // namespace pardo
