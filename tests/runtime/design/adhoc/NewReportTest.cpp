#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../output/support/ReportDataFile.h"
#include "runtime/datafiles/commands/CommandFrame.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/EditorApplication.h"
#include "runtime/design/adhoc/NewReportDialog.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/views/ClassTransfer.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// Two templates, one with a text item that describes it, over the file class that both share.
constexpr std::string_view kTemplateTexts =
    "class 1 #LIBNAME\n"
    "    field title (Character 40)\n"
    "class 3 Columns of the fields\n"
    "    item 24 0 0 -1 3000\n"
    "        One column a field\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 500 -1 1000 data #LIBNAME.title\n"
    "class 3 Labels\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n";

/// The template library on the search path, and frames on the offscreen desk.
class NewReports : public test::ReportDataFile {
protected:
    NewReports() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        templatesPath = build(kTemplateTexts, "adhoc-templates");
        ::setenv("ZARNO", folder.path().c_str(), 1);
    }
    ~NewReports() override {
        std::vector<NativeWindow*> open;
        for (NativeWindow* cursor = nullptr; nextWindow(cursor);) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(true);
        desk.run();
        ::unsetenv("ZARNO");
    }

    std::vector<ClassEditorFrame*> frames() {
        std::vector<ClassEditorFrame*> found;
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);) found.push_back(frame);
        return found;
    }
    /// The class's data as another library would receive it; empty when there is none.
    static std::vector<uint8_t> dataOf(Library& library, std::string_view name) {
        std::vector<uint8_t> block;
        if (const auto found = library.findClass(name, TempLibraryFile::kEveryClass))
            (void)classToTransfer({&library, found->number}, block);
        return block;
    }
    std::vector<uint8_t> templateData(std::string_view name) {
        LibraryFile templates(dataClient());
        EXPECT_EQ(templates.open(templatesPath.string(), {}, {}), DataFileError::None);
        std::vector<uint8_t> block = dataOf(templates, name);
        (void)templates.close();
        return block;
    }
    NewReportDialog* dialog() { return BuiltInWindow::find<NewReportDialog>(NewReportDialog::kWindowId); }
    void tell(BuiltInWindow& window, EventDescription description) {
        builtin_test::DescribedEvent event(description);
        EventSlot slot;
        window.defaultEventAction(event, slot);
        desk.run();
    }

    kit::Desk desk{1000, 800};
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldScope{fields};
    std::filesystem::path templatesPath;
};

TEST_F(NewReports, Command356MakesADocumentFromTheTemplateOfThatNameInAFrame) {
    ASSERT_EQ(runCreateReportCommand(" columns OF the fields / "), 0);
    EXPECT_TRUE(record_command::flag());
    desk.run();
    ASSERT_EQ(frames().size(), 1u);
    ClassEditorFrame& frame = *frames().front();
    EXPECT_TRUE(frame.isDataFileDocument()) << "nothing after the slash";
    EXPECT_TRUE(frame.document().isUntitled());
    EXPECT_EQ(dataOf(frame.document(), "#LIBNAME"), templateData("#LIBNAME"));
    EXPECT_TRUE(frame.document().findClass("#LAYOUT", TempLibraryFile::kEveryClass));
    EXPECT_TRUE(frame.document().findClass("#REPORT", TempLibraryFile::kEveryClass));

    ASSERT_EQ(runCreateReportCommand("labels"), 0);
    desk.run();
    ASSERT_EQ(frames().size(), 2u);
    EXPECT_EQ(frames().front()->document().untitledNumber(), 2) << "the next untitled number";
}

TEST_F(NewReports, Command356RefusesAnUnknownTemplateAndAMissingTemplateLibrary) {
    EXPECT_EQ(runCreateReportCommand("Sales"), template_error::kNoSuchTemplate);
    EXPECT_FALSE(record_command::flag());
    ::setenv("ZARNO", "/nonexistent", 1);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    EXPECT_EQ(runCreateReportCommand("Columns of the fields"), template_error::kNoTemplateLibrary);
    std::filesystem::current_path(here);
    EXPECT_TRUE(frames().empty());
}

TEST_F(NewReports, TheDialogListsTheTemplatesShowsTheirTextAndMakesADocumentOnOk) {
    ASSERT_EQ(runEditorCommand(editor_application::kNewDocument, false), 0);
    desk.run();
    NewReportDialog* shown = dialog();
    ASSERT_NE(shown, nullptr);
    auto& list = dynamic_cast<ListField&>(*shown->findChild(NewReportDialog::kTemplates, true));
    ASSERT_EQ(list.lineCount(), 2);
    EXPECT_EQ(list.lineText(1), "Columns of the fields");
    EXPECT_EQ(list.lineText(2), "Labels");
    EXPECT_EQ(shown->findChild(NewReportDialog::kTemplateText, true)->text(), "One column a field");
    shown->selectLine(2);
    EXPECT_EQ(shown->findChild(NewReportDialog::kTemplateText, true)->text(), "");

    tell(*shown, builtin_test::accept());
    EXPECT_EQ(dialog(), nullptr) << "closed on success";
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(dataOf(frames().front()->document(), "#LAYOUT"), templateData("Labels"));
}

TEST_F(NewReports, FromAFrameTheFirstLineKeepsTheLayout) {
    ASSERT_EQ(runCreateReportCommand("labels"), 0);
    desk.run();
    ClassEditorFrame& frame = *frames().front();
    ASSERT_EQ(newReportFromTemplate(&frame), 0);
    desk.run();
    NewReportDialog* shown = dialog();
    ASSERT_NE(shown, nullptr);
    auto& list = dynamic_cast<ListField&>(*shown->findChild(NewReportDialog::kTemplates, true));
    ASSERT_EQ(list.lineCount(), 3);
    EXPECT_EQ(list.getLineDatum(1), NewReportDialog::kKeepLayout);
    EXPECT_TRUE(shown->findChild(NewReportDialog::kDataFiles, true)->isDisabled());

    shown->selectLine(2);
    tell(*shown, builtin_test::accept());
    EXPECT_EQ(frames().size(), 1u) << "the frame's document takes the template";
    EXPECT_EQ(dataOf(frame.document(), "#LAYOUT"), templateData("Columns of the fields"));
}

}  // namespace
}  // namespace pardo
