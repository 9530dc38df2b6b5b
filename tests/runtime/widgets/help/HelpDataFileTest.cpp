/*
 * Writes small data files with the data file server and reads them back through the help data
 * file, first directly and then through the help manager. The writer builds a class with a key and
 * a text field, adds the entries and closes the file before anything opens it for reading. The
 * second test puts the file where the runtime looks for it and lets a service object connect it to
 * the manager, whose display records each line shown.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/records/FileClass.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/widgets/help/HelpDataFile.h"
#include "runtime/widgets/help/HelpManager.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

/// Writes a help data file as another program would: a class of that name, an indexed key and a text.
void writeHelpFile(const std::filesystem::path& path, std::string_view className, const Entries& entries) {
    // The server lives only as long as this call. A failed assertion returns from this function
    // alone, so the caller goes on and fails at its own checks.
    DataFileServer server;
    DataClient& client = server.connect();
    RecordContext& context = client.createContext();
    ASSERT_EQ(server.createDataFile(path.native(), {}), DataFileError::None);
    DataFileHandle* handle = nullptr;
    ASSERT_EQ(client.openDataFile(handle, path.native()), DataFileError::None);
    DefinitionList definitions;
    definitions.setName(HelpDataFile::kKeyField, "Key");
    definitions.setType(HelpDataFile::kKeyField, {DataType::Character, 0, 40});
    definitions.setName(HelpDataFile::kTextField, "Text");
    definitions.setType(HelpDataFile::kTextField, {DataType::Character, 0, 255});
    definitions.setSingleFieldIndex(1, {.field = HelpDataFile::kKeyField}, true);
    FileClass* texts = handle->dataFile().createClass(context, className, definitions, NameCase::Ignore);
    ASSERT_NE(texts, nullptr);
    std::unique_ptr<RecordBuffer> buffer = RecordBuffer::forFileClass(context, *texts);
    // The buffer is tied to its context and open file before the first record is added through it.
    buffer->home() = {&context, handle, ClassKind::ReadWrite};
    for (const auto& [key, text] : entries) {
        // Empties the buffer, so that no record starts with cells of the entry before it.
        buffer->clearRecord();
        buffer->setCell(HelpDataFile::kKeyField, Value::ofText(key));
        buffer->setCell(HelpDataFile::kTextField, Value::ofText(text));
        ASSERT_EQ(texts->addRecord(context, *buffer), DataFileError::None) << key;
    }
    ASSERT_EQ(context.endOperation(true), DataFileError::None);
    // The buffer's home holds the handle's address, so the buffer goes before the handle is
    // closed.
    buffer.reset();
    client.closeDataFile(*handle);
}

/// What the help line shows.
class Line : public HelpDisplay {
public:
    // Keeps the texts in the order of the calls, empty ones too, so that a test can check when the
    // line was cleared.
    void showLineText(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

TEST(HelpDataFile, FindsTextsByExactKey) {
    test::TempDir folder;
    writeHelpFile(folder / "help.df", "HelpTexts", {{"M10", "Opens a file."}, {"M10/D", "Opens a design."}});
    const std::unique_ptr<HelpDataFile> file = HelpDataFile::open(folder / "help.df");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->find("M10"), "Opens a file.");
    EXPECT_EQ(file->find("M10/D"), "Opens a design.");
    EXPECT_EQ(file->find("M1"), std::nullopt);  // a key is never a prefix of another
    EXPECT_EQ(file->find("M11"), std::nullopt);

    // A file without the class of help texts is no help file; nor is a missing one.
    writeHelpFile(folder / "other.df", "Customers", {{"M10", "no help"}});
    EXPECT_EQ(HelpDataFile::open(folder / "other.df"), nullptr);
    EXPECT_EQ(HelpDataFile::open(folder / "missing.df"), nullptr);
}

TEST(HelpDataFile, TheRuntimesFileInItsHomeGivesTheHelpLineItsTexts) {
    const std::filesystem::path path = test::home() / "etc" / "help.df1";
    std::filesystem::create_directories(path.parent_path());
    // Removes what a run that stopped early may have left; a missing file is no error here.
    std::filesystem::remove(path);
    writeHelpFile(path, "HelpTexts", {{"M10", "Opens a file."}, {"M10/D", "Opens a design."}, {"H5", "A window."}});
    ASSERT_EQ(HelpDataFile::find(), path);
    HelpManager& manager = HelpManager::instance();
    // The manager is shared by the whole process, so the test starts by dropping what others set.
    manager.reset();
    Line line;
    manager.setDisplay(&line);
    {
        // The file's texts are used while this object lives; the block ends it before the last
        // check.
        const HelpManagerService service;
        // There is no entry for M10/DC, so the text of M10/D is shown. The next call has no flags
        // and takes the plain M10.
        manager.setContext(HelpKind::Command, 10, 0, kHelpFlagD | kHelpFlagC, {1, 1});
        manager.setContext(HelpKind::Command, 10, 0, 0, {2, 1});
        manager.setContext(HelpKind::Help, 5, 0, kHelpFlagC, {3, 1});
        manager.setContext(HelpKind::Help, 6, 0, 0, {4, 1});  // no text: the line is cleared
    }
    EXPECT_EQ(line.shown, (std::vector<std::string>{"Opens a design.", "Opens a file.", "A window.", ""}));
    // Once the service has gone, keys show as they are.
    manager.setContext(HelpKind::Help, 6, 0, 0, {5, 1});
    // H6 has no entry in the file either: with the service its text was empty, without it the key
    // itself is the text.
    EXPECT_EQ(manager.currentText(), "H6");
    // The manager was given a pointer to the local display, so it is reset while that display
    // still exists.
    manager.reset();
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace pardo
