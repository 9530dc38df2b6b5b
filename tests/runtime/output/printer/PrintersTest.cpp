/*
 * Checks how a printer is chosen, how its settings travel as a block of bytes, and what reaches
 * the PDF printer. A fixed list of queues takes the place of the machine's print service, so the
 * results do not depend on the printers installed. The set-up dialog takes its answers from an
 * environment variable. Printing tests point the home folder at a temporary one, run jobs through
 * a device on the PDF printer and read the finished files with pdfinfo and pdftotext, which must
 * be on the machine.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "../destinations/RecordingHost.h"
#include "../support/PrintedPages.h"
#include "platform/Path.h"
#include "runtime/output/printer/PrinterDevice.h"
#include "runtime/output/printer/Printers.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// A print service with the queues that a test names and no documents of its own.
class FixedQueues : public PrintQueues {
public:
    // The default is given apart from the names and is not checked against them; two empty
    // arguments stand for a machine without printers.
    FixedQueues(std::vector<std::string> names, std::string preferred)
        : m_names(std::move(names)), m_default(std::move(preferred)) {}
    std::vector<std::string> queues() override { return m_names; }
    std::string defaultQueue() override { return m_default; }

private:
    std::vector<std::string> m_names;
    std::string m_default;
};

// Makes a zeroed block whose bytes 36 and 37 hold the size it claims for itself, low byte first.
// That claim is separate from the real length, so a test can make the two disagree. The length
// must be at least 38.
std::vector<uint8_t> settingsBytes(size_t length, uint16_t ownSize) {
    std::vector<uint8_t> bytes(length, 0);
    bytes[36] = static_cast<uint8_t>(ownSize);
    bytes[37] = static_cast<uint8_t>(ownSize >> 8);
    return bytes;
}

TEST(PrinterSettings, ABlockMustHoldItsWholeHead) {
    // The limit is 156 bytes: one byte less is rejected, exactly that many pass.
    EXPECT_EQ(Printers::checkPrinterSettingsBlock(settingsBytes(155, 155)), printer_error::kNoPrinter);
    EXPECT_EQ(Printers::checkPrinterSettingsBlock(settingsBytes(156, 156)), 0);
    // This block is longer than the head but claims 200 bytes and has only 180, so it is rejected
    // as well.
    EXPECT_EQ(Printers::checkPrinterSettingsBlock(settingsBytes(180, 200)), printer_error::kNoPrinter);
    FixedQueues none({}, {});
    Printers printers(none);
    // Setting the short block reports a refusal, a different code from the one that the check
    // gives for the same bytes.
    EXPECT_EQ(printers.setPrinterSettings(settingsBytes(155, 155), false), printer_error::kRefused);
}

TEST(PrinterSettings, TheHeadSaysOrientationPaperCopiesAndDuplex) {
    // The 44 bytes after the head of 156 belong to the printer; byte 190 lies among them.
    std::vector<uint8_t> bytes = settingsBytes(200, 156);
    // Writes a number low byte first, in as many bytes as `width` says.
    const auto put = [&](size_t offset, uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // The word at 40 marks which fields count. The four marks add up to 0x1103, stored as 03 11 00
    // 00.
    put(40, 0x1 | 0x2 | 0x100 | 0x1000, 4);
    put(44, 2, 2);  // landscape
    put(46, 9, 2);  // A4
    put(54, 3, 2);
    put(62, 2, 2);
    bytes[190] = 0xAB;  // the printer's own bytes go along untouched
    const auto block = PrinterSettingsBlock::fromBytes(bytes);
    ASSERT_TRUE(block);
    const auto options = block->pageOptions();
    EXPECT_EQ(options.orientation, platform::desktop::PageOptions::Orientation::Landscape);
    EXPECT_EQ(options.paperName, "A4");
    EXPECT_EQ(options.copies, 3);
    EXPECT_EQ(options.duplex, platform::desktop::PageOptions::Duplex::LongEdge);
    EXPECT_EQ(options.resolution, 0);  // not marked as set
    // Reading the options changes nothing: the block gives back the same bytes, the printer's own
    // included.
    EXPECT_EQ(block->bytes(), bytes);
}

TEST(PrinterSettings, APaperChosenTakesThePlaceOfASizeOfItsOwnOnlyWhenItIsAnother) {
    std::vector<uint8_t> bytes = settingsBytes(156, 156);
    bytes[40] = 0x4 | 0x8;  // a paper of 100 by 200 millimetres
    // Sizes are in tenths of a millimetre, low byte first. The length 2000 is 0x07D0, stored as D0
    // 07, and the width 1000 is 0x03E8, stored as E8 03.
    bytes[48] = 2000 & 0xFF;
    bytes[49] = 2000 >> 8;
    bytes[50] = 1000 & 0xFF;
    bytes[51] = 1000 >> 8;
    const auto own = PrinterSettingsBlock::fromBytes(bytes);
    ASSERT_TRUE(own);
    // Paper number 0 means that the block names no standard paper and goes by its own size.
    EXPECT_EQ(own->paperNumber(), 0);
    EXPECT_FALSE(own->isLandscape());
    // Choosing paper 0 again keeps the width of 100 while the page turns; choosing 11 brings the
    // name A5 and drops the custom width to 0.
    const struct {
        int16_t paper;
        bool landscape;
        int widthMm;
        const char* name;
    } cases[] = {{0, true, 100, ""}, {11, false, 0, "A5"}};
    for (const auto& test : cases) {
        const PrinterSettingsBlock chosen = own->withPage(test.paper, test.landscape);
        EXPECT_EQ(chosen.paperNumber(), test.paper);
        EXPECT_EQ(chosen.isLandscape(), test.landscape);
        EXPECT_EQ(chosen.pageOptions().paperWidthMm, test.widthMm) << test.paper;
        EXPECT_EQ(chosen.pageOptions().paperName, test.name) << test.paper;
        EXPECT_EQ(chosen.bytes().size(), bytes.size());
    }
}

TEST(PrinterSettings, AnotherPrinterTakesTheSettingsUnlessTheyAreReset) {
    FixedQueues queues({"Office"}, "Office");
    Printers printers(queues);
    std::vector<uint8_t> landscape = settingsBytes(200, 156);
    // The block begins with the printer's name, here one that is not among the queues.
    std::memcpy(landscape.data(), "Gone", 4);
    landscape[40] = 0x1;  // orientation is set
    landscape[44] = 2;
    landscape[190] = 0xAB;
    // Reads the settings back as a block. Should that fail, the block for "none" stands in, and
    // the name checks below then fail instead of reading an empty optional.
    const auto held = [&printers] {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(printers.getPrinterSettings(bytes), 0);
        return PrinterSettingsBlock::fromBytes(bytes).value_or(PrinterSettingsBlock::defaultsFor("none"));
    };
    using Orientation = platform::desktop::PageOptions::Orientation;

    // A printer that is not here leaves the current one, which takes the settings as its own.
    ASSERT_EQ(printers.setPrinterSettings(landscape, true), 0);
    // The current printer reads as its name, a comma and its port.
    EXPECT_EQ(printers.currentPrinterName(), "Office,CUPS:");
    EXPECT_EQ(held().deviceName(), "Office");
    EXPECT_EQ(held().pageOptions().orientation, Orientation::Landscape);

    // With the last argument false, the new printer takes over the orientation, the full 200 bytes
    // and the printer's own byte at 190.
    ASSERT_TRUE(printers.selectPrinter("PDF,PDF:", true, false));
    EXPECT_EQ(held().deviceName(), "PDF");
    EXPECT_EQ(held().pageOptions().orientation, Orientation::Landscape);
    EXPECT_EQ(held().bytes().size(), 200u);
    EXPECT_EQ(held().bytes()[190], 0xAB);

    // With the last argument true, the settings start afresh: the orientation is the default and
    // only the head is left, without the 44 bytes after it.
    ASSERT_TRUE(printers.selectPrinter("Office,CUPS:", true, true));
    EXPECT_EQ(held().deviceName(), "Office");
    EXPECT_EQ(held().pageOptions().orientation, Orientation::Default);
    EXPECT_EQ(held().bytes().size(), PrinterSettingsBlock::kHeadSize);
}

TEST(PrinterEntries, EveryQueueAndTheOwnPrinterHaveOne) {
    FixedQueues queues({"Office", "Lab"}, "Lab");
    Printers printers(queues);
    // The PDF printer comes after the queues, although the print service does not name it.
    EXPECT_EQ(printers.readPrinterPorts(), (std::vector<std::string>{"Office", "Lab", "PDF"}));
    EXPECT_EQ(printers.printerPortsEntry("Office"), "CUPS,CUPS:,15,45");
    EXPECT_EQ(printers.printerPortsEntry("PDF"), "PDF,PDF:,15,45");
    EXPECT_EQ(printers.printerPortsEntry("Nowhere"), "");
    // The default follows what the print service prefers, not the first queue in the list.
    EXPECT_EQ(printers.defaultDeviceEntry(), "Lab,CUPS,CUPS:");
    EXPECT_EQ(printers.currentPrinterName(), "Lab,CUPS:");
}

TEST(PrinterEntries, TheChosenPrinterWinsUntilTheChoiceIsReset) {
    FixedQueues queues({"Office"}, "Office");
    Printers printers(queues);
    EXPECT_TRUE(printers.selectPrinter("PDF,PDF:", true, false));
    EXPECT_EQ(printers.currentPrinterName(), "PDF,PDF:");
    // A printer that is not there is refused, and the earlier choice stays in force.
    EXPECT_FALSE(printers.selectPrinter("Gone,CUPS:", true, false));
    EXPECT_EQ(printers.currentPrinterName(), "PDF,PDF:");
    // Dropping the choice brings back the default of the print service.
    printers.resetPrinterChoice();
    EXPECT_EQ(printers.currentPrinterName(), "Office,CUPS:");
}

TEST(PrinterEntries, WithoutQueuesThePdfPrinterIsCurrentUnlessHidden) {
    FixedQueues none({}, {});
    EXPECT_EQ(Printers(none).currentPrinterName(), "PDF,PDF:");
    // The second argument hides the PDF printer. Nothing is left to choose then, so the set-up and
    // the settings both answer that there is no printer.
    Printers hidden(none, false);
    EXPECT_FALSE(hidden.hasPrinter());
    EXPECT_EQ(hidden.showPrintSetup(), printer_error::kNoPrinter);
    std::vector<uint8_t> block;
    EXPECT_EQ(hidden.getPrinterSettings(block), printer_error::kNoPrinter);
}

TEST(PrintSetup, WithoutAScreenTheDialogScriptChoosesConfirmsOrCancels) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    FixedQueues queues({"Office"}, "Office");
    Printers printers(queues);
    // The cases share one Printers object, so their order matters: the two refused ones expect the
    // PDF printer left by the first, and the last expects the printer chosen just before it.
    const struct {
        const char* script;
        int16_t result;
        const char* current;
    } cases[] = {
        {"PDF,PDF:\n", 0, "PDF,PDF:"},
        {"Nowhere\n", printer_error::kRefused, "PDF,PDF:"},
        {"\n", printer_error::kRefused, "PDF,PDF:"},  // an empty line cancels
        {"Office\n", 0, "Office,CUPS:"},
        {"", 0, "Office,CUPS:"},  // no line left confirms the printer as it is
    };
    for (const auto& test : cases) {
        ::setenv("QUELVANE_FILE_CHOICES", test.script, 1);
        EXPECT_EQ(printers.showPrintSetup(), test.result) << test.script;
        EXPECT_EQ(printers.currentPrinterName(), test.current) << test.script;
    }
    ::unsetenv("QUELVANE_FILE_CHOICES");
}

TEST(PrintSetup, EveryWindowShowsAgainAtOnceHoweverTheSetUpEnds) {
    ASSERT_TRUE(kit::openOffscreenDisplay());
    kit::Desk desk;
    NativeWindow& window = desk.open(std::make_unique<kit::KitWindow>("behind", 0x00FF00, desk.log), {40, 40, 240, 200},
                                     static_cast<uint16_t>(WindowKind::Document));
    // The desk runs here and not again in the loop, so damage that is gone after a set-up was
    // painted by the set-up itself.
    desk.run();
    FixedQueues queues({}, {});
    Printers printers(queues);
    // One script confirms a printer and the other cancels, which takes both ways out of the
    // dialog.
    for (const char* script : {"PDF,PDF:\n", "\n"}) {
        // The part that the dialog covered waits to be painted.
        windowManager().invalidateAll(window.handle());
        ::setenv("QUELVANE_FILE_CHOICES", script, 1);
        (void)printers.showPrintSetup();
        EXPECT_TRUE(windowManager().damage(window.handle()).isEmpty()) << script;
    }
    ::unsetenv("QUELVANE_FILE_CHOICES");
}

/// Jobs printed on the PDF printer into a home of the test's own.
class PdfPrinting : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(kit::openOffscreenDisplay()); }

    // The variable holds for the whole process, so the destructor unsets it before the temporary
    // folder is destroyed.
    PdfPrinting() { ::setenv(platform::kHomeVariable, home.path().c_str(), 1); }
    ~PdfPrinting() override { ::unsetenv(platform::kHomeVariable); }

    // Lists the PDFs in the print folder. The error code turns a folder that does not exist into
    // an empty list, so a test may call this before anything is printed. The order of the files is
    // not fixed, which is why tests check for a single file before using the first.
    std::vector<std::filesystem::path> printed() const {
        std::vector<std::filesystem::path> files;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(home.path() / "print", ignored)) {
            if (entry.path().extension() == ".pdf") files.push_back(entry.path());
        }
        return files;
    }

    /// A report job on the printer whose lines are the texts, half an inch from the printable area's left.
    void printJob(std::initializer_list<std::string_view> lines, bool cancelAfter = false) {
        PrintJob job(PrintJob::Kind::Report, DestinationCode::Printer, destinations, &device);
        job.setResolutions({96, 96}, {96, 96}, {10, 6});
        FontSpec font;
        setFontSpec(font, "Courier", 12, kFixedModern, 0, 0);
        job.setFont(font);
        // A failed open ends only this helper; the calling test goes on and fails on the files it
        // then misses.
        ASSERT_EQ(job.open(), OutputError::None);
        job.setMargins(static_cast<int16_t>(job.toDeviceX(DestinationCode::Printer, kHalfInch)), 0, 0);
        for (const std::string_view line : lines) job.printLine(line);
        // The cancel comes before the page is ended and flushed, and the job is still closed in
        // the usual way, so these steps must not bring the document back.
        if (cancelAfter) job.cancel();
        job.endPage();
        job.flushPages();
        bool deleteJob = false;
        job.close(deleteJob);
    }

    static std::string run(std::vector<std::string> arguments) { return test::run({std::move(arguments)}).output; }

    // Takes the number after "Pages:" in the output of pdfinfo; the offset 6 is the length of that
    // label, and stoi skips the blanks after it. The result is -1 when the label is missing, as
    // for a file that pdfinfo cannot read.
    static int pageCount(const std::filesystem::path& file) {
        const std::string info = run({"pdfinfo", file.string()});
        const size_t pages = info.find("Pages:");
        return pages == std::string::npos ? -1 : std::stoi(info.substr(pages + 6));
    }

    // Lengths are in thousandths of an inch, so 500 is half of one.
    static constexpr int kHalfInch = 500;

    // The order of the members matters: the destinations, the printers and the device refer to
    // members declared above them.
    test::TempDir home;
    test::RecordingHost host;
    OutputDestinations destinations{host};
    // No queues and no default make the PDF printer the current one.
    FixedQueues queues{{}, {}};
    Printers printers{queues};
    PrinterDevice device{printers, host};
};

TEST_F(PdfPrinting, AJobBecomesOnePdfWhoseTextsStandWhereTheUnitsSay) {
    printJob({"Totals", "1234"});
    const auto files = printed();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_EQ(files[0].filename().string().rfind("Quelvane-", 0), 0u) << files[0];
    EXPECT_EQ(pageCount(files[0]), 1);
    // The output has one element for a word, with its box in attributes before the text.
    const std::string words = run({"pdftotext", "-bbox", files[0].string(), "-"});
    // Half an inch is 36 points from the left of what the PDF printer reaches, a quarter inch in from the sheet's.
    constexpr double kPrintingOffset = 18.0;
    const size_t word = words.find(">Totals<");
    ASSERT_NE(word, std::string::npos) << words;
    // Searching backwards from the word finds the nearest left edge before it, its own; the offset
    // 6 below skips the attribute's name and opening quote.
    const size_t xMin = words.rfind("xMin=\"", word);
    EXPECT_NEAR(std::stod(words.substr(xMin + 6)), kPrintingOffset + 36.0, 1.0);
    // The page as a picture, for whoever collects what the runtime shows.
    if (const auto shot = test::shotFile("printed-page"))
        run({"pdftoppm", "-png", "-r", "72", "-singlefile", files[0].string(), shot->string()});
}

TEST_F(PdfPrinting, TheSetUpChosenIsKeptAndTheNextDocumentPrintsOnIt) {
    ::setenv("QUELVANE_FILE_CHOICES", "PDF,PDF:\tA5\tlandscape\n", 1);
    ASSERT_EQ(printers.showPrintSetup(), 0);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    constexpr int16_t kA5 = 11;
    // The script's tab-separated fields end up here as printer, paper number and orientation.
    const PrinterSetup across{.printer = "PDF,PDF:", .paper = kA5, .landscape = true};
    EXPECT_EQ(printers.currentSetup(), across);

    printJob({"Across"});
    const auto files = printed();
    ASSERT_EQ(files.size(), 1u);
    const std::string info = run({"pdfinfo", files[0].string()});
    const size_t size = info.find("Page size:");
    ASSERT_NE(size, std::string::npos) << info;
    // A point is 1/72 inch, so 210 millimetres come to 210 / 25.4 * 72 = 595.3 points and 148 to
    // 419.5. The longer side is the width because the page lies across.
    double width = 0;
    double height = 0;
    ASSERT_EQ(std::sscanf(info.c_str() + size, "Page size: %lf x %lf", &width, &height), 2) << info;
    // A5 across: 210 by 148 millimetres.
    EXPECT_NEAR(width, 595.3, 0.5);
    EXPECT_NEAR(height, 419.5, 0.5);

    // The settings as a report class stores them bring the set-up back.
    std::vector<uint8_t> stored;
    ASSERT_EQ(printers.getPrinterSettings(stored), 0);
    // Going back to a plain set-up first shows that what returns below comes from the stored bytes
    // and not from settings left in place.
    ASSERT_TRUE(printers.applySetup({.printer = "PDF,PDF:"}));
    EXPECT_EQ(printers.currentSetup(), (PrinterSetup{.printer = "PDF,PDF:"}));
    ASSERT_EQ(printers.setPrinterSettings(stored, true), 0);
    EXPECT_EQ(printers.currentSetup(), across);
}

TEST_F(PdfPrinting, AHeldDocumentTakesTwoJobsAndACancelledJobLeavesNothing) {
    ASSERT_EQ(printers.beginHeldPrinterDocument("Quelvane"), 0);
    // Only one document can be held at a time; the second attempt fails and leaves the first open.
    EXPECT_EQ(printers.beginHeldPrinterDocument("Quelvane"), printer_error::kHeldDocumentOpen);
    printJob({"first"});
    printJob({"second"});
    EXPECT_TRUE(printed().empty());  // nothing shows until the document ends
    ASSERT_EQ(printers.endHeldPrinterDocument(), 0);
    EXPECT_EQ(printers.endHeldPrinterDocument(), printer_error::kHeldDocumentMissing);
    auto files = printed();
    ASSERT_EQ(files.size(), 1u);
    // Each job ended its own page, so the two jobs make two pages in one file.
    EXPECT_EQ(pageCount(files[0]), 2);

    // The finished file is removed so that the next check sees only what the cancelled job leaves.
    std::filesystem::remove(files[0]);
    printJob({"never"}, true);
    EXPECT_TRUE(printed().empty());

    // The end of the run ends a held document with what it holds.
    ASSERT_EQ(printers.beginHeldPrinterDocument("Quelvane"), 0);
    printJob({"last"});
    // Releasing the printer finishes the held document instead of dropping it, so the page already
    // printed comes out as a file.
    printers.releasePrinter();
    EXPECT_FALSE(printers.isPrinterDocumentHeld());
    EXPECT_EQ(printed().size(), 1u);
}

}  // namespace
}  // namespace pardo
