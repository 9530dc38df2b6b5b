#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/foundation/system/KeyDesc.h"
#include "runtime/interop/DllRegistry.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/engine/ExternalCommands.h"
#include "runtime/interop/engine/ObjectFieldCalls.h"

namespace pardo::interop {
namespace {

/// Object fields of the test object external, whose entry notes what each message found in the field's record and
/// through ops 55, 64 and 66, and asks for cursor 5.
class ObjectFields : public ::testing::Test {
protected:
    ObjectFields() {
        static const bool registered = [] {
            registerExternals(QUELVANE_TEST_EXTERNALS);
            return true;
        }();
        (void)registered;
        setRuntimeThread(std::this_thread::get_id());
        // Loaded once with its message 0, the object stays loaded.
        DllFunction* thing = dllRegistry().findCallable("Thing");
        if (!thing) throw std::runtime_error("the test object external is missing");
        CallFrame frame;
        if (!thing->loaded()) thing->call(external::Message::Initialise, frame);
        forget();
    }

    static void* module() {
        const DllFunction* thing = dllRegistry().findCallable("Thing");
        return thing && thing->module ? reinterpret_cast<void*>(thing->module->handle()) : nullptr;
    }
    static std::string messages() {
        const auto read = reinterpret_cast<const char* (*)()>(dlsym(module(), "thingMessages"));
        return read ? read() : "?";
    }
    static void forget() {
        if (const auto clear = reinterpret_cast<void (*)()>(dlsym(module(), "thingForgetMessages"))) clear();
    }

    ObjectFieldCalls calls;
    static FieldDefinition definition() {
        FieldDefinition made;
        made.itemKind = ComponentObjectField::kFieldType;
        made.rect = {0, 0, 100, 20};
        made.number = 7;
        made.text = "Thing(first, second)";
        made.format = "0.00";
        return made;
    }

    std::unique_ptr<ComponentObjectField> field = std::make_unique<ComponentObjectField>(definition(), "Chooser");
};

TEST_F(ObjectFields, ReachTheirExternalWithTheirRecordAndTakeItsAnswers) {
    EXPECT_EQ(calls.callComponent(*field, ComponentMessage::GotFocus), 0);
    // Shown, not yet enabled-or-focused attributes aside: the word is what the field's state says.
    const int32_t attributes = *calls.attributeWord(calls.recordOf(*field).data());
    EXPECT_EQ(messages(), "152 Chooser 0.00 " + std::to_string(attributes));
    EXPECT_TRUE(attributes & external::area_attribute::kEnabled);
    EXPECT_EQ(field->state().cursorIndex, 5);
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(calls.recordOf(*field).data() + external::object_record::kFieldNumber),
              7);
}

TEST_F(ObjectFields, AKeyIsRecordedForTheExternalAndTakenOnce) {
    field->state().key = makeCharKeyCode('A', {.shift = false, .alt = false, .control = true});
    calls.callComponent(*field, ComponentMessage::Key);
    const std::string name(KeyDesc::fromKeyCode(field->state().key).format().view());
    EXPECT_FALSE(name.empty());
    EXPECT_TRUE(messages().ends_with(" " + name)) << messages();
    EXPECT_FALSE(takeExternalKey().has_value());
}

TEST_F(ObjectFields, AFormatlessFieldAndAGoneFieldGiveNothing) {
    field->state().format.clear();
    calls.callComponent(*field, ComponentMessage::TextChanged);
    EXPECT_TRUE(messages().starts_with("156 Chooser - ")) << messages();

    const unsigned char* record = calls.recordOf(*field).data();
    EXPECT_TRUE(calls.isLiveRecord(record));
    field.reset();
    EXPECT_FALSE(calls.isLiveRecord(record));
    EXPECT_FALSE(calls.attributeWord(record).has_value());
}

TEST_F(ObjectFields, AnUnknownExternalAnswersNothing) {
    field->state().library = "NOSUCHOBJECT(1)";
    EXPECT_EQ(calls.callComponent(*field, ComponentMessage::Painted), 0);
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(field->state().cursorIndex, 0);
}

}  // namespace
}  // namespace pardo::interop
