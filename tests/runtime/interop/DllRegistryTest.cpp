/*
 * Scans the test externals' folder into a registry and checks how its entries are named, numbered,
 * listed, called and unloaded. SetUp makes the current thread the runtime thread before it scans,
 * and each test then looks entries up by row name or by export. A call carries its parameters, its
 * result and its row in a CallFrame, while load state belongs to an entry or to the master that it
 * shares with other rows. Tests of message order look up functions that the externals export with
 * dlsym, because those modules keep their own record of what they were sent.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "InteropTesting.h"
#include "runtime/interop/DesignRequests.h"
#include "runtime/interop/DllRegistry.h"

namespace pardo::interop {
namespace {

using testing::constant;
using testing::testExternals;
using testing::textOf;

/// A registry of the test externals' folder.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        setRuntimeThread(std::this_thread::get_id());
        registry.scanExternals(testExternals());
    }

    // Tries each numbering in turn, because findByName searches within one numbering and a row's
    // changes once numberEntries has run. A miss records a failure but lets the test go on, so the
    // caller gets a blank entry to refer to. That blank is static and thus shared by later misses:
    // whatever one caller writes into it stays.
    DllFunction& named(std::string_view name) {
        DllFunction* found = registry.findByName(name, Numbering::None);
        if (!found) found = registry.findByName(name, Numbering::Palette);
        if (!found) found = registry.findByName(name, Numbering::FunctionList);
        EXPECT_NE(found, nullptr) << name;
        static DllFunction none;
        return found ? *found : none;
    }

    // Splits the registry's catalogue, a run of texts that each start with a length byte. "Halve"
    // takes six bytes, a 5 and then its letters, so the walk moves on by 1 + 5. The casts to
    // unsigned char keep a length above 127 from turning negative where char is signed.
    std::vector<std::string> catalogue() const {
        std::vector<std::string> names;
        const std::string& bytes = registry.catalogue();
        for (size_t at = 0; at < bytes.size(); at += 1 + static_cast<unsigned char>(bytes[at]))
            names.push_back(bytes.substr(at + 1, static_cast<unsigned char>(bytes[at])));
        return names;
    }

    StandInRuntime runtime;
    DllRegistry registry;
};

TEST_F(Registry, RegistersTheRowsOfACommandExternal) {
    const DllFunction& readWrite = named("ReadWrite");
    // Rows count from 1 and the entry row takes the first number, so the first command has row 2
    // and "Nest", the sixth command, row 7.
    EXPECT_EQ(readWrite.rowNumber, 2);
    // The id is the number behind the last colon of the row's text, "ReadWrite([o] Number, [o]
    // Text, [i] Result):101".
    EXPECT_EQ(readWrite.id, 101u);
    EXPECT_EQ(readWrite.exportName, "extmain");
    EXPECT_EQ(readWrite.kindTag, "7CMD");
    EXPECT_EQ(readWrite.kind, CallKind::Plain);
    EXPECT_EQ(readWrite.master, nullptr);        // row 1 is the entry row
    EXPECT_EQ(named("nest").rowNumber, 7);       // names are compared without case
    EXPECT_EQ(named("Say").commandName, "Say");  // the blank before its "(" is no part of the name
    // Exports are matched without case as well: the entry was registered as "extmain".
    EXPECT_EQ(registry.findByExport("EXTMAIN")->modulePath, (testExternals() / "testcommands.so").string());
}

TEST_F(Registry, AnObjectExternalsFirstRowIsItsEntryAndItsMaster) {
    DllFunction& thing = named("Thing");
    EXPECT_EQ(thing.kind, CallKind::Object);
    // The first row is its own master, and the rows after it point to the same entry. Loading and
    // unloading go through that pointer, so a row moved to another address would break the link.
    EXPECT_EQ(thing.master, &thing);
    EXPECT_EQ(thing.exportName, "Thing");
    const DllFunction& function = named("fn");
    EXPECT_EQ(function.kindTag, "7FNC");
    EXPECT_EQ(function.id, 7u);
    EXPECT_EQ(function.master, &thing);
    // Two rows end in "fn". The bare name finds the one with id 7, a function, and the name with
    // its group finds the one with id 8, a command.
    EXPECT_EQ(named("Cat~fn").kindTag, "7CMD");
    EXPECT_EQ(named("Cat~fn").id, 8u);
    EXPECT_EQ(named("f:12").id, 12u);  // a row without parentheses keeps its ":" part
    EXPECT_EQ(named("f:12").kindTag, "7FNC");
}

TEST_F(Registry, AResidentModulesRowsAreOrdinalEntries) {
    const DllFunction* resident = registry.findByExport("residentEntry");
    ASSERT_NE(resident, nullptr);
    EXPECT_EQ(resident->ordinal, 1);
    EXPECT_EQ(resident->kind, CallKind::None);
    EXPECT_EQ(resident->commandName, "");
    // The tag of the whole external is kept apart from the row's own kindTag, which an ordinal row
    // lacks.
    EXPECT_EQ(resident->externalTag, "7EVH");
}

TEST_F(Registry, TheCatalogueHoldsTheFunctionsByGroup) {
    const std::vector<std::string> names = catalogue();
    // The place of a name in the catalogue. For a name that isn't there, find gives the end, so
    // the result equals the number of names: "less than the size" means present and "equal to the
    // size" means absent.
    const auto position = [&](std::string_view name) { return std::ranges::find(names, name) - names.begin(); };
    ASSERT_LT(position("Strings~Twice"), std::ssize(names));
    // The group's name stands on its first function only. "Halve" follows directly under its bare
    // name, so the order of the texts is what puts it in the group.
    EXPECT_EQ(position("Halve"), position("Strings~Twice") + 1);
    EXPECT_EQ(position("Hidden~Secret"), std::ssize(names));  // a row after "~" is hidden
    EXPECT_LT(position("Cat~=fn"), std::ssize(names));
    // A grouped function is found without its group, and a hidden one is still registered and can
    // be looked up by its full name.
    EXPECT_EQ(named("Twice").id, 5u);
    EXPECT_EQ(named("Hidden~Secret").id, 7u);
}

TEST_F(Registry, NumbersCommandsForThePaletteAndFunctionsForTheirList) {
    registry.numberEntries();
    std::set<int16_t> palette;
    std::set<int16_t> functions;
    int16_t lastCommand = 0;
    for (const auto& entry : registry.entries()) {
        if (entry->numbering == Numbering::Palette) {
            // Strictly greater, so this also rules out two commands with the same number, which
            // the set alone would swallow.
            EXPECT_GT(entry->number, lastCommand) << "commands are numbered in the order they were registered";
            lastCommand = entry->number;
            palette.insert(entry->number);
        }
        if (entry->numbering == Numbering::FunctionList) functions.insert(entry->number);
    }
    constexpr int16_t kTestCommands = 14;  // the command rows of the test externals
    std::set<int16_t> numbered;
    // Fourteen commands make the numbers 2001 to 2014 without a gap. A command added to a test
    // external moves the upper end, so kTestCommands has to follow.
    for (int16_t number = 2001; number < 2001 + kTestCommands; ++number) numbered.insert(number);
    EXPECT_EQ(palette, numbered);
    EXPECT_EQ(functions, (std::set<int16_t>{256, 257, 258, 259, 260}));
    const DllFunction* readWrite = registry.findByName("ReadWrite", Numbering::Palette);
    ASSERT_NE(readWrite, nullptr);
    // Number, id and name must all lead to the same entry, so the pointers are compared and not
    // the contents.
    EXPECT_EQ(registry.findByNumber(readWrite->number, Numbering::Palette), readWrite);
    EXPECT_EQ(registry.findById(101, Numbering::Palette), readWrite);
    // By now every command has its number, so asking again from 3000 finds nothing to number and
    // gives 0.
    EXPECT_EQ(registry.assignNumber("7CMD", Numbering::Palette, 3000), 0u);  // each is numbered once
}

TEST_F(Registry, ListsItsEntries) {
    ListValue list;
    // The listing fills five cells a line, so the list gets its five columns before the call.
    for (int column = 1; column <= 5; ++column) list.defineColumn(column, {}, {});
    ASSERT_EQ(registry.listDllFunctions(list), ErrorCode::None);
    ASSERT_EQ(list.rowCount(), static_cast<int32_t>(registry.entries().size()));
    // Shows that the checks in the loop ran at all. Without it, a listing that lacks the resident
    // entry would skip every line and still pass.
    bool resident = false;
    for (int32_t line = 1; line <= list.rowCount(); ++line) {
        if (textOf(list.copyOfCell(line, 2)) != "residentEntry") continue;
        resident = true;
        EXPECT_EQ(textOf(list.copyOfCell(line, 1)), "testresident.so");
        EXPECT_EQ(textOf(list.copyOfCell(line, 3)), "1");
        EXPECT_EQ(textOf(list.copyOfCell(line, 4)), "????");  // an ordinal row has no tag of its own
        EXPECT_EQ(textOf(list.copyOfCell(line, 5)), "32 Bit");
    }
    EXPECT_TRUE(resident);
    ListValue objects(ListKind::Text);
    ASSERT_EQ(registry.listExternalsOfTag(objects, TagIndex::Object), ErrorCode::None);
    // One external of the folder carries the object tag, and it is listed under the name of its
    // entry.
    ASSERT_EQ(objects.rowCount(), 1);
    EXPECT_EQ(std::string(objects.getRowText(1).view()), "Thing");
    EXPECT_EQ(objects.getRowTag(1), 1);
}

TEST_F(Registry, RefusesTheLibrarysOwnEntries) {
    DllFunction entry;
    entry.exportName = "DllMain";
    EXPECT_EQ(registry.registerFunction(entry), nullptr);
    EXPECT_EQ(tagText("ABCD"), "????");
    EXPECT_EQ(tagIndex("7EVH"), TagIndex::Resident);
}

TEST_F(Registry, AFunctionAnswersThroughTheResultField) {
    // Calls a function entry the way an expression would: the argument goes in through
    // functionParameters and the answer comes back in the Value that functionResult points to, not
    // as the return value of call. Parameters, result and frame are locals that must outlive the
    // call, since the frame holds only pointers to them.
    const auto callFunction = [&](std::string_view name, std::string_view argument) {
        ValueParameters parameters({constant(argument)});
        Value result;
        CallFrame frame;
        frame.functionParameters = &parameters;
        frame.functionResult = &result;
        named(name).call(external::Message::Execute, frame);
        return textOf(result);
    };
    EXPECT_EQ(callFunction("Twice", "ab"), "abab");
    // 9 halved is 4.5, and the fraction is dropped.
    EXPECT_EQ(callFunction("Halve", "9"), "4");
    EXPECT_FALSE(named("Twice").loaded());  // a plain entry keeps its load only for the call
}

TEST_F(Registry, DesignMessagesGiveTheParameterHelp) {
    std::array<unsigned char, external::design_record::kSize> record{};
    const int16_t parameterHelp = external::design_record::kParameterHelp;
    // Copied bytewise, because the record is a plain byte array in which no int16_t lives at that
    // offset.
    std::memcpy(&record[external::design_record::kRequestKind], &parameterHelp, sizeof parameterHelp);
    registry.callForDesign(record.data(), "ReadWrite", external::Message::DesignInfo);
    // The answer is a length byte and its text, so it is read by that length and not up to a zero
    // byte.
    const std::string answer(reinterpret_cast<const char*>(&record[external::design_record::kAnswer]),
                             record[external::design_record::kAnswerLength]);
    EXPECT_EQ(answer, "([o] Number, [o] Text, [i] Result)");
}

TEST_F(Registry, TheMethodEditorAsksACommandForItsParameterLabelsAndItsDataBlock) {
    registry.numberEntries();
    const uint32_t id = named("ReadWrite").id;
    // The second argument is the request kind. A 1 asks for the label of the first parameter,
    // while kParameterHelp in the same place asks for the text of the whole parameter list.
    EXPECT_EQ(externalParameterLabel(id, 1, registry), "Errornumber");
    EXPECT_EQ(externalParameterLabel(id, external::design_record::kParameterHelp, registry),
              "([o] Number, [o] Text, [i] Result)");
    // An id that no row has gives an empty label here and false from editExternalData below, so
    // neither needs a check beforehand.
    EXPECT_EQ(externalParameterLabel(0xFFFF, 1, registry), "");

    std::array<uint8_t, 256> block{};
    block[0] = 6;  // the count, then the bytes, which the external's set-up writes into
    ASSERT_TRUE(editExternalData(id, block.data(), block.size(), registry));
    // The set-up leaves its value 1 in the fourth byte after the count. The count itself must come
    // back unchanged, as it tells how many bytes of the block are in use.
    EXPECT_EQ(block[4], 1);
    EXPECT_EQ(block[0], 6);
    EXPECT_FALSE(editExternalData(0xFFFF, block.data(), block.size(), registry));
}

TEST_F(Registry, AnObjectEntryGivesItsResult) {
    CallFrame frame;
    EXPECT_EQ(named("Thing").call(external::Message::Execute, frame), 101);
    // The last argument replaces the row's own kind for this call: ReadWrite is registered as
    // Plain but is called as a Field here.
    EXPECT_EQ(named("ReadWrite").call(external::Message::DesignSetup, frame, nullptr, CallKind::Field), 1);
}

TEST_F(Registry, AResidentEntryHearsMessageZeroOnceUntilItIsUnloaded) {
    DllFunction* resident = registry.findByExport("residentEntry");
    ASSERT_NE(resident, nullptr);
    // Set by hand, because the scan leaves an ordinal row with the kind None.
    resident->kind = CallKind::Resident;
    CallFrame frame;
    EXPECT_EQ(resident->call(external::Message::Initialise, frame), 0);
    EXPECT_TRUE(resident->loaded());
    // The first message 0 was delivered and remembered, so a second one is held back and
    // kNotCalled tells that the entry was not entered. Unload clears this memory, which is why the
    // Initialise after it gets through again.
    EXPECT_EQ(resident->call(external::Message::Initialise, frame), kNotCalled);
    EXPECT_EQ(resident->call(external::Message::Execute, frame), 0);  // it answered nonzero: done
    EXPECT_EQ(resident->call(external::Message::Unload, frame), 0);
    EXPECT_FALSE(resident->loaded());
    EXPECT_EQ(resident->call(external::Message::Initialise, frame), 0);
    auto* messages = reinterpret_cast<const char* (*)()>(
        dlsym(reinterpret_cast<void*>(resident->module->handle()), "residentMessages"));
    ASSERT_NE(messages, nullptr);
    // The external's own record: Initialise, Execute, Unload, Initialise. The repeated Initialise
    // is missing, which proves that it never reached the entry.
    EXPECT_STREQ(messages(), "0,1,2,0");
}

TEST_F(Registry, ObjectsHearMessageTwoOnlyWhenEverythingUnloads) {
    DllFunction& thing = named("Thing");
    CallFrame frame;
    EXPECT_EQ(thing.call(external::Message::Initialise, frame), 0);
    // The handle and both functions are fetched while Thing is loaded, because the checks below
    // run after the row has given up its load.
    void* const module = reinterpret_cast<void*>(thing.module->handle());
    const auto messages = reinterpret_cast<const char* (*)()>(dlsym(module, "thingMessages"));
    const auto forget = reinterpret_cast<void (*)()>(dlsym(module, "thingForgetMessages"));
    ASSERT_NE(messages, nullptr);
    ASSERT_NE(forget, nullptr);
    forget();                           // what earlier tests of this process sent is no part of this one
    EXPECT_TRUE(named("fn").loaded());  // the rows share their master's load
    // The last flag is the forcing one. Without it the object keeps its load, and no message 2 is
    // sent.
    registry.unloadAll(true, true, false);
    EXPECT_TRUE(thing.loaded());
    registry.unloadObjects();
    EXPECT_FALSE(thing.loaded());
    // "fn" has no load of its own, so it stops being loaded together with its master.
    EXPECT_FALSE(named("fn").loaded());
    EXPECT_STREQ(messages(), "2");
    registry.unloadObjects();
    EXPECT_STREQ(messages(), "2");  // nothing left to unload

    EXPECT_EQ(thing.call(external::Message::Initialise, frame), 0);
    registry.unloadAll(true, true, true);  // forced: a row reaches its master
    EXPECT_FALSE(thing.loaded());
    // The 2 of the first unload, the 0 of the new Initialise and the 2 of the forced unload.
    // Several rows share the object, yet it hears the last message once.
    EXPECT_STREQ(messages(), "2,0,2");
}

TEST_F(Registry, CallsAreTracedWhileTheTraceIsOnExceptThoseOfResidentRoutines) {
    CallFrame frame;
    (void)named("Thing").call(external::Message::Execute, frame);
    // The trace was still off during this call, so nothing may have been kept for later.
    EXPECT_TRUE(runtime.traceLines.empty());
    runtime.traceCalls = true;
    (void)named("Thing").call(external::Message::Execute, frame);
    DllFunction* resident = registry.findByExport("residentEntry");
    ASSERT_NE(resident, nullptr);
    resident->kind = CallKind::Resident;
    (void)resident->call(external::Message::Initialise, frame);
    // Two calls were made with the trace on, but the resident one leaves no line. The assertion
    // also guards the index below.
    ASSERT_EQ(runtime.traceLines.size(), 1u);
    EXPECT_EQ(runtime.traceLines[0], "  MODE=1  EXTNAME=Thing  FUNCNAME=Thing  FILENAME=" + named("Thing").modulePath);
}

}  // namespace
}  // namespace pardo::interop
