#include <gtest/gtest.h>

#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo::interop {
namespace {

TEST(DdeLinksState, IsReadyThenWaitingForTheUserWhileAModalDialogRuns) {
    DdeLinks links;
    methodQueue().clear();
    EXPECT_EQ(links.applicationState(), 1);
    {
        const ModalDialogScope modal;
        EXPECT_EQ(links.applicationState(), 3);
    }
    EXPECT_EQ(links.applicationState(), 1);
}

}  // namespace
}  // namespace pardo::interop
