/*
 * Checks that records already in a data file are converted after their file class is changed in
 * the editor. Each test writes records, opens the editor, changes a field and either closes or
 * saves, then reads the records back with the type in which they are stored. Closing asks the user
 * first, while saving converts at once and leaves nothing for the later close to ask about. The
 * application object serves as both the application layer and the editor's host, so the editor and
 * the record contexts see the same library and data file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../support/UserHand.h"
#include "ScriptedAlerts.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/sets/RecordCursor.h"
#include "runtime/design/classes/ClassEditorHost.h"
#include "runtime/design/classes/ClassEditorOpening.h"
#include "runtime/design/classes/fileclass/FileClassEditor.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/definitions/LibraryServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/app/Alerts.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

using namespace file_class_control;

/// The application's data file and library, and its preference to check data files when a file-class editor closes.
class Application : public ApplicationLayer, public ClassEditorHost {
public:
    DataFileHandle* currentDataFile() override { return handle; }
    std::vector<Library*> openLibraries() override { return {library}; }
    std::vector<ClassEntry> libraryClasses(Library* of) override {
        // The walk starts at 0 and goes on from the number of the class found last, until
        // nextClass returns nothing.
        std::vector<ClassEntry> classes;
        for (auto listed = of->nextClass(0, {}); listed; listed = of->nextClass(listed->number, {}))
            classes.push_back({static_cast<int32_t>(listed->number), std::string(listed->name.view()),
                               listed->kind == LibraryClassKind::File});
        return classes;
    }
    // Turns on the check at closing, without which the first test would have no question to count.
    bool checksDataFilesOnClose() override { return true; }
    DataFileHandle* handle = nullptr;
    Library* library = nullptr;
};

/// Stock: a data file with three records of a class whose editor then lengthens one field and retypes another.
class DataFileCheck : public test::DataFileTest {
protected:
    DataFileCheck() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        registerClassEditorOpening();
        EXPECT_EQ(library.open((folder / "Stock.df1").native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library,
                               "class 1 Stock\n    field item (Character 5) indexed\n"
                               "    field count (Character 6)\n");
        // The class is built from text and saved before its number is looked up and its records
        // are used.
        EXPECT_EQ(library.saveChangedClasses(), DataFileError::None);
        application.library = &library;
        stock = library.findClass("Stock", {})->number;
        EXPECT_EQ(createDataFile(path.native()), DataFileError::None);
        EXPECT_EQ(openDataFile(application.handle, path.native()), DataFileError::None);
        registerFileClasses(library);
    }
    // The body runs before the members are destroyed, so the library is closed and the record
    // contexts are stopped while the services and the application are still there.
    ~DataFileCheck() override {
        (void)library.close();
        stopRecordContexts();
    }

    // Item 1 is the item field and 2 the count; 0 addresses the file class as a whole, as
    // clearing, writing and opening a record set need.
    ItemRef field(int16_t n) { return {{&library, 0, 0}, static_cast<int32_t>(library.fileClassRecord(stock)), n}; }
    void add(std::string_view item, std::string_view count) {
        RecordContext& context = currentRecordContext();
        // Clearing first keeps values of the record written before out of the new one.
        context.clearRecord(field(0));
        Value value;
        value.setText(item);
        context.setItemValue(field(1), value);
        value.setText(count);
        context.setItemValue(field(2), value);
        ASSERT_EQ(context.writeRecord(Write::Insert, field(0), Wait::Yes), DataFileError::None);
    }
    // Reads the records in the order of the indexed item field and gives each as item, count and
    // the number of the count's stored type, for example "bolt|12|21". Reading the value as
    // stored, without conversion, is what makes a change of type visible.
    std::vector<std::string> stored() {
        RecordContext& context = currentRecordContext();
        std::unique_ptr<RecordCursor> cursor;
        RecordSetOptions options;
        options.indexField = field(1);
        EXPECT_EQ(openRecordSet(false, field(0), std::move(options), cursor), DataFileError::None);
        std::vector<std::string> rows;
        Value value;
        // If no cursor was made, the step starts as Declined, so the loop is not entered and the
        // result is empty.
        for (auto step = cursor ? cursor->navigate(FindOperation::First) : DataFileError::Declined;
             step == DataFileError::None; step = cursor->navigate(FindOperation::Next)) {
            context.getItemValue(field(1), DataType::AsStored, kNoSubtype, value);
            std::string row(value.textPointer());
            context.getItemValue(field(2), DataType::AsStored, kNoSubtype, value);
            rows.push_back(row + "|" + std::string(value.textPointer()) + "|" +
                           std::to_string(static_cast<int>(value.type())));
        }
        return rows;
    }
    // Members are built in the order of declaration, so this one starts the record contexts before
    // the services, the application and the library below it exist.
    struct Started {
        Started() { startRecordContexts(); }
    } started;
    design_test::ScriptedAlerts alerts;
    Service<AlertPresenter>::Scope alertScope{alerts};
    MethodEngineServices services{dataClient()};
    Application application;
    // Both scopes install the same object, which is declared above them and so outlives them.
    Service<ApplicationLayer>::Scope applicationScope{application};
    Service<ClassEditorHost>::Scope hostScope{application};
    LibraryFile library{dataClient()};
    ClassNumber stock = 0;
    kit::Desk desk{1000, 800, kit::Desk::Road::Desktop};
    kit::UserHand hand{desk};
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldScope{fields};
};

TEST_F(DataFileCheck, ClosingTheEditorConvertsTheRecordsOfTheClass) {
    add("bolt", "12");
    add("nut", "7");
    add("screwdriver", "3");  // longer than the field: the data file keeps five characters
    ASSERT_EQ(currentRecordContext().endOperation(true), DataFileError::None);
    ASSERT_EQ(stored(), (std::vector<std::string>{"bolt|12|21", "nut|7|21", "screw|3|21"}));

    ASSERT_TRUE(openClassByCode({&library, stock}, FileClassEditor::kOpenCode, -1));
    desk.run();
    FileClassEditor* editor = FileClassEditor::findFor(library, stock);
    ASSERT_NE(editor, nullptr);
    hand.enter(*editor, kLength, "20");
    auto& list = dynamic_cast<ListField&>(*editor->findChild(kFieldList, true));
    hand.clickLine(list, 2);
    hand.choose(*editor, kType, 3);
    editor->nativeWindow()->closeWindow(false);
    desk.run();

    ASSERT_EQ(alerts.texts.size(), 1U) << "the user was asked before the records were converted";
    // Six characters would have been cut to "washe" under the old length of 5, so the full word
    // shows that the new length is in force. The end of "screwdriver" was lost on writing and does
    // not come back.
    add("washer", "40");
    ASSERT_EQ(currentRecordContext().endOperation(true), DataFileError::None);
    // The stored type number goes from 21 to 26 for the three old records, which were converted,
    // and the new record has it from the start. The digits of the counts stay the same.
    EXPECT_EQ(stored(), (std::vector<std::string>{"bolt|12|26", "nut|7|26", "screw|3|26", "washer|40|26"}));
}

TEST_F(DataFileCheck, SavingFromTheEditorConvertsTheRecordsAtOnce) {
    add("bolt", "12");
    add("nut", "7");
    ASSERT_EQ(currentRecordContext().endOperation(true), DataFileError::None);

    ASSERT_TRUE(openClassByCode({&library, stock}, FileClassEditor::kOpenCode, -1));
    desk.run();
    FileClassEditor* editor = FileClassEditor::findFor(library, stock);
    ASSERT_NE(editor, nullptr);
    auto& list = dynamic_cast<ListField&>(*editor->findChild(kFieldList, true));
    hand.clickLine(list, 2);
    hand.choose(*editor, kType, 3);
    // The editor stays open, so the records read below were converted by the save itself and not
    // by a close.
    editor->doCommand(file_class_command::kSave, 0, 0);
    desk.run();
    EXPECT_TRUE(alerts.texts.empty()) << "a save converts without asking";
    EXPECT_EQ(stored(), (std::vector<std::string>{"bolt|12|26", "nut|7|26"}));

    // Closing finds the data file in line with the class: there is nothing to ask.
    editor->nativeWindow()->closeWindow(false);
    desk.run();
    EXPECT_TRUE(alerts.texts.empty());
}

}  // namespace
}  // namespace pardo
