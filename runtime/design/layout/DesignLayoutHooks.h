#pragma once

#include "runtime/windows/DesignHooks.h"

namespace pardo {

/// Design mode as the built-in windows ask for it: its editors may open. Installing it also makes open codes 400
/// and 500 open the window and report layout views.
class DesignLayoutHooks final : public DesignHooks {
public:
    DesignLayoutHooks();
    bool mayOpenDesignEditors() override { return true; }

private:
    Service<DesignHooks>::Scope m_installed{*this};
};

}  // namespace pardo
