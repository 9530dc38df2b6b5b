#include <gtest/gtest.h>

#include <string>

#include "../windows/WindowTestbed.h"
#include "runtime/builtin/values/ValueWindow.h"
#include "runtime/builtin/values/ValueWindowHooks.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/shell/events/Focus.h"
#include "support/BuiltInTesting.h"

namespace pardo {
namespace {

constexpr const char* kValues = R"(library variables
    Library variable amount (Number 2 dp) = 5
    Library variable count (Long integer) = 3
    Library variable note (Character 20) = "hello"
class 5 Start
    method 1 1
        Calculate amount as 7
    method 2 2
        Calculate amount as 8
)";

/// Value windows of the library's variables, in an application whose methods change them.
class ValueWindows : public WindowTestbed {
protected:
    ValueWindows() { openLibrary(kValues); }
    ~ValueWindows() override {
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
            if (auto* shown = dynamic_cast<ValueWindow*>(cursor->windowObject())) shown->closeWindow();
        desk.run();
    }

    ItemRef variableNamed(std::string_view name) {
        const auto found = itemNames().resolveItemName(ItemScope{.library = library}, name);
        EXPECT_TRUE(found) << name;
        return found.value_or(ItemRef());
    }
    ValueWindow& windowOf(std::string_view name) {
        ValueWindow* window = ValueWindow::openValueWindow(variableNamed(name));
        EXPECT_NE(window, nullptr);
        desk.run();
        return *window;
    }
    static std::string shown(ValueWindow& window) {
        return std::string(window.findChild(ValueWindow::kValueField, true)->text());
    }
    /// The user types the text into the value field and leaves it.
    void enter(ValueWindow& window, std::string_view text) {
        (void)window.findChild(ValueWindow::kValueField, true)->setText(text, false);
        builtin_test::DescribedEvent event(builtin_test::editOf(ValueWindow::kValueField));
        EventSlot slot;
        window.defaultEventAction(event, slot);
        desk.run();
    }
    Value valueOf(std::string_view name, DataType type) {
        Value value;
        currentItems().getItemValue(variableNamed(name), type, 0, value);
        return value;
    }
};

TEST_F(ValueWindows, ShowsTheValueAndStoresWhatIsTypedAsTheItemStoresIt) {
    ValueWindow& window = windowOf("amount");
    EXPECT_EQ(window.fieldKind(), ValueWindow::kTextKind);
    EXPECT_EQ(shown(window), variable("Start", "amount"));
    EXPECT_EQ(window.nativeWindow()->getTitle(), "Value of amount");
    saveShot("value-window");

    enter(window, " 12.5 ");
    EXPECT_DOUBLE_EQ(valueOf("amount", DataType::Number).getNumber(), 12.5);
    EXPECT_EQ(shown(window), variable("Start", "amount")) << "the text is shown again as stored";
}

TEST_F(ValueWindows, TextThatDoesNotConvertStaysAndNothingIsStored) {
    ValueWindow& window = windowOf("count");
    enter(window, "many");
    EXPECT_EQ(shown(window), "many");
    EXPECT_EQ(valueOf("count", DataType::Integer).getNumber(), 3);
}

TEST_F(ValueWindows, TheNullTextStoresNull) {
    ValueWindow& number = windowOf("amount");
    enter(number, "NULL");
    EXPECT_TRUE(valueOf("amount", DataType::Number).isNull());
    EXPECT_EQ(shown(number), "NULL");
    ValueWindow& text = windowOf("note");
    enter(text, "  NULL ");
    EXPECT_TRUE(valueOf("note", DataType::Character).isNull());
}

TEST_F(ValueWindows, AnItemHasOneWindowWhichFollowsChangesOfItsValue) {
    ValueWindow& window = windowOf("amount");
    EXPECT_EQ(&windowOf("amount"), &window);
    runMethod("Start", 2);
    desk.run();
    EXPECT_NE(shown(window), variable("Start", "amount")) << "nobody told the window yet";
    constexpr int32_t kValueChanged = 16;
    broadcastToWindows(kValueChanged, 0, 0);
    EXPECT_EQ(shown(window), variable("Start", "amount")) << "the notification of a changed value";

    ValueWindowHooks hooks{itemHooks()};
    const Service<ItemHooks>::Scope listening(hooks);
    runMethod("Start", 1);
    desk.run();
    EXPECT_DOUBLE_EQ(valueOf("amount", DataType::Number).getNumber(), 7);
    EXPECT_EQ(shown(window), variable("Start", "amount")) << "the assignment itself";
}

}  // namespace
}  // namespace pardo
