/*
 * Checks how a template's classes replace those of a document, and how the text of a create-report
 * command is taken apart. Templates are looked up by name in a library found through ZARNO, then
 * applied to a document opened as a copy. Applying either succeeds and has the frame regenerate
 * its report, or fails and leaves the document's classes as they were. The data of the classes is
 * compared before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/design/adhoc/Templates.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassTransfer.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/support/LibraryProgram.h"

namespace pardo {
namespace {

/// Two templates: Sales with a window class of its own, Plain without; both share the file class of the library.
constexpr std::string_view kTemplates =
    "class 1 #LIBNAME\n"
    "    field title (Character 40)\n"
    "class 3 Sales\n"
    "    item 0 1 0 -1 2000 data #LIBNAME.title\n"
    "class 3 Plain\n"
    "    item 0 1 0 -1 1000 data #LIBNAME.title\n"
    "    item 0 2 0 -1 1000 data #LIBNAME.title\n"
    "class 2 #WINDOW_Sales\n"
    "    item 0 10 10 20 100 data #LIBNAME.title\n";

/// A document whose layout and file class a template replaces; its window class has the wrong kind, so that a
/// template with a window class fails at its last step.
constexpr std::string_view kDocument =
    "class 1 #LIBNAME\n"
    "    field owner (Character 10)\n"
    "    field count (Long integer)\n"
    "class 3 #LAYOUT\n"
    "    item 0 4 500 -1 500 data #LIBNAME.owner\n"
    "class 1 #WINDOW_#LAYOUT\n"
    "    field stray (Character 1)\n";

// Records what it is asked to do, in order, so a test can tell a success, which regenerates, from
// a failure, which restores.
class Frame final : public TemplateFrame {
public:
    void restoreSnapshot() override { calls.emplace_back("restore"); }
    void regenerateReport() override { calls.emplace_back("regenerate"); }
    std::vector<std::string> calls;
};

/// The template library on the search path and a document opened for editing.
class Templates : public test::DataFileTest {
protected:
    // Both libraries are built and ZARNO is set before the template library is opened, because
    // open() takes no path and finds the file through that variable.
    Templates() {
        test::builtLibrary(folder.path(), "adhoc-templates", kTemplates);
        const auto source = test::builtLibrary(folder.path(), "document", kDocument);
        ::setenv("ZARNO", folder.path().c_str(), 1);
        EXPECT_EQ(templates.open(), 0);
        EXPECT_EQ(document.openCopy(source), DataFileError::None);
    }
    ~Templates() override {
        (void)document.close();
        ::unsetenv("ZARNO");
    }

    ClassNumber templateNamed(std::string_view name) {
        const auto found = templates.findByDisplayName(name);
        EXPECT_TRUE(found) << name;
        // A missing name has already been reported as a failure; 0 merely lets the caller go on
        // without reading an empty result.
        return found.value_or(0);
    }
    /// The class's data as another library would receive it; empty for a class the document lacks.
    std::vector<uint8_t> dataOf(std::string_view name) {
        std::vector<uint8_t> block;
        if (const auto found = document.findClass(name, {.includeAll = true}))
            (void)classToTransfer({&document, found->number}, block);
        return block;
    }
    std::vector<uint8_t> templateData(std::string_view name) {
        std::vector<uint8_t> block;
        if (const auto found = templates.library().findClass(name, {.includeAll = true}))
            (void)classToTransfer({&templates.library(), found->number}, block);
        return block;
    }

    // The order of these members matters: the client belongs to the server, and the libraries and
    // the document work through the client. They are destroyed in reverse, so the server goes
    // last.
    DataFileServer server;
    DataClient& client = server.connect();
    TemplateLibrary templates{client};
    TempLibraryFile document{client};
    Frame frame;
};

TEST_F(Templates, TheTemplatesAreTheReportClassesKnownByTheirUpperCasedNames) {
    std::vector<std::string> names;
    // Only the two report classes appear; the file class and the window class of the same library
    // are passed over. The text defines Sales first, yet the library lists Plain first.
    for (const ClassNumber number : templates.templates()) names.push_back(templates.displayName(number));
    EXPECT_EQ(names, (std::vector<std::string>{"Plain", "Sales"})) << "in the library's order";
    // Only the template's own name is turned to upper case for the comparison, so callers must
    // pass "SALES" and not "Sales".
    EXPECT_FALSE(templates.findByDisplayName("Sales")) << "the name asked for is upper case";
    EXPECT_FALSE(templates.findByDisplayName("COLUMNS"));
}

TEST_F(Templates, ATemplateWithoutAWindowClassReplacesTheFileAndLayoutClasses) {
    ASSERT_EQ(applyTemplate(templates, templateNamed("PLAIN"), document, &frame), 0);
    EXPECT_EQ(dataOf("#LAYOUT"), templateData("Plain"));
    EXPECT_EQ(dataOf("#LIBNAME"), templateData("#LIBNAME"));
    EXPECT_EQ(frame.calls, std::vector<std::string>{"regenerate"});
}

TEST_F(Templates, ATemplateThatFailsLeavesEveryClassOfTheDocumentAsItWas) {
    // The data is taken before the attempt, and must not be empty, or the comparison afterwards
    // would show nothing.
    const std::vector<uint8_t> layout = dataOf("#LAYOUT");
    const std::vector<uint8_t> file = dataOf("#LIBNAME");
    ASSERT_FALSE(layout.empty());
    // Sales brings a window class, but the document's #WINDOW_#LAYOUT is a file class, so the last
    // step fails. The file and layout classes have been replaced by then and have to be put back.
    EXPECT_NE(applyTemplate(templates, templateNamed("SALES"), document, &frame), 0)
        << "the document's window class is a file class";
    EXPECT_EQ(dataOf("#LAYOUT"), layout);
    EXPECT_EQ(dataOf("#LIBNAME"), file);
    EXPECT_EQ(frame.calls, std::vector<std::string>{"restore"});

    // A layout class that the failed template made goes again.
    ASSERT_TRUE(document.findClass("#LAYOUT", {.includeAll = true}));
    // Without a layout class there is no old data to return to, so undoing the failed template has
    // to delete the one it made. The null passed below shows that a frame is optional.
    ASSERT_EQ(document.deleteClass(document.findClass("#LAYOUT", {.includeAll = true})->number), DataFileError::None);
    EXPECT_NE(applyTemplate(templates, templateNamed("SALES"), document, nullptr), 0);
    EXPECT_FALSE(document.findClass("#LAYOUT", {.includeAll = true}));
}

TEST(CreateReportRequests, TheTemplateNameIsTrimmedAndUpperCasedAndASessionAfterTheSlashMeansSql) {
    struct Case {
        std::string_view text;
        std::string name, session;
    };
    // The text is split at the first slash only, so "a/b/c" gives template A and session b/c. Both
    // parts are trimmed, but the session keeps its case: " books " becomes books.
    const Case cases[] = {
        {"COLUMNS", "COLUMNS", ""},
        {" columns / ", "COLUMNS", ""},  // nothing after the slash: data files
        {"Sales/ books ", "SALES", "books"},
        {"a/b/c", "A", "b/c"},
    };
    for (const auto& [text, name, session] : cases) {
        const CreateReportRequest request = parseCreateReportRequest(text);
        EXPECT_EQ(request.templateName, name) << text;
        EXPECT_EQ(request.session, session) << text;
        EXPECT_EQ(request.sqlMode(), !session.empty()) << text;
    }
}

}  // namespace
}  // namespace pardo
