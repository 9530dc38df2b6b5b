#include <gtest/gtest.h>

#include "runtime/interop/engine/DdeLinks.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"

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

TEST(DdeEvents, GiveTheValueReceivedToTheParametersOfTheEventThatTheLibrariesHear) {
    dde::ReceivedData data;
    data.value.setText("poked");
    data.ddeItem = "total";
    EventSlot slot;
    slot.release(std::make_unique<DdeEvent>(std::move(data)));
    convertPendingEvent(kUiClassObject, slot);  // as the links post it
    const std::unique_ptr<Event> posted = slot.take();
    ASSERT_TRUE(posted);
    EventDescription described;
    ASSERT_TRUE(posted->describe(described));
    constexpr int32_t kDdeEventNumber = 8;
    EXPECT_EQ(described.eventNumber, kDdeEventNumber);
    Value value;
    ASSERT_TRUE(posted->parameterValue(value));
    EXPECT_EQ(value.toText().view(), "poked");
}

}  // namespace
}  // namespace pardo::interop
