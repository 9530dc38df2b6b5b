/*
 * Tests find and replace over a library: the pattern matching of SearchState, its runs over
 * methods, items, fields and table lines, the dialog and menu commands in front of it, and the
 * text file that carries literals out for translation and back. A fixture compiles a class text
 * into a fresh library, a run leaves its hits as trace log rows with a position, and dump reads
 * the stored result through another process. run gives 0 for a hit, 1 for none and otherwise an
 * error. Dumping closes the library, so it comes last in a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../EditorFixture.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/devtools/debugger/LibraryIds.h"
#include "runtime/devtools/findreplace/FindDialog.h"
#include "runtime/devtools/findreplace/SearchState.h"
#include "runtime/devtools/findreplace/TextTransferFile.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/notation/NotationService.h"
#include "runtime/widgets/templates/TemplateWindows.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

using findreplace::LineIndex;
using findreplace::SearchState;
using findreplace::TextTransferFile;

// Hello stands in four literals, three in Texts and one in Uses. The quoted 'Texts' and the path
// to TextsMore are near misses that renaming must leave alone. The literal with quotes inside
// tests quoting, and the two equal lines behind a long text show whether a translation is placed
// by position.
constexpr const char* kTexts = R"(class 5 Texts
    variables
        Class variable word (Character 100) = ""
    method 1 1 Greet
        OK message {Hello there}
        Calculate word as "Hello"
        Calculate word as 'say "hi"'
        Calculate word as "Bye"
    method 2 2 Other
        Calculate word as "Hello again"
    method 3 3 Shrinking
        OK message {A rather long greeting}
        Calculate word as "Same"
        Calculate word as "Same"
class 5 Uses
    variables
        Class variable result (Character 100) = ""
    method 1 1 Names
        Calculate result as $clib.$classes.Texts.$name
        Calculate result as con($clib.$classes.texts.$ident,'Texts',$clib.$classes.TextsMore.$name)
        Calculate result as "Hello from Uses"
)";

// Binary, so that the file's \r\n line ends reach the comparisons unchanged.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream input(path, std::ios::binary);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}
// The stream is a temporary and closes at the end of the statement, so the file is complete before
// an import opens it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
/// Gives the entries' empty translations the texts, in order, as a translator would.
std::string translated(std::string text, const std::vector<std::string>& translations) {
    size_t at = 0;
    for (const std::string& translation : translations) {
        // Four characters pass over the keyword and its blank, and the old quotes up to the line
        // end are exchanged, so a translation must bring its own quotes. With fewer translations
        // than entries the later entries stay empty.
        at = text.find("NEW ", at);
        if (at == std::string::npos) break;
        const size_t end = text.find("\r\n", at);
        text.replace(at + 4, end - at - 4, translation);
        // This is the line end's place before the exchange, so after a longer translation the next
        // search starts inside it. A translation must therefore not contain the keyword itself.
        at = end;
    }
    return text;
}

/// The shop library with the classes of a text, whose notation paths compile through the notation, and an empty log.
class NotationFixture : public editor_test::EditorFixture {
protected:
    explicit NotationFixture(const char* classes) {
        // The notation member and its scopes are built before this body runs, so the paths in the
        // classes compile with the service in place. Clearing the log last lets a test count rows
        // from zero.
        addClasses(classes);
        traceLog().clear();
    }
    // The library belongs to the base class and is destroyed after this body, so it still exists
    // when its id is forgotten.
    ~NotationFixture() override {
        traceLog().close();
        libraryIds().forget(library);
    }
    /// The library as another process's pardolib dumps it, once it is closed here.
    std::string dump() {
        // Editors are closed before the library under them. The other process sees just what
        // reached the file, so a change left in memory would fail the comparison.
        closeAll();
        EXPECT_EQ(library.close(), DataFileError::None);
        const test::Outcome dumped = test::run({{test::installedPath("pardolib").string(), "dump", file.string()}});
        EXPECT_EQ(dumped.exitCode, 0) << dumped.errors;
        return dumped.output;
    }

    // Declared before the two scopes that refer to it, so it is built before them and destroyed
    // after them.
    paths::NotationService notation;
    Service<Notation>::Scope notationInstalled{notation};
    Service<ItemHooks>::Scope hooksInstalled{notation};
};

class FindReplace : public NotationFixture {
protected:
    FindReplace() : NotationFixture(kTexts) {}
    /// The runtime's search set to replace texts by the next step from the front editor, which shows the line.
    MethodEditorWindow* replaceNextFrom(int32_t line, std::string_view text, std::string_view replacement) {
        SearchState& search = findreplace::searchState();
        search.searchText = text;
        search.replaceText = replacement;
        // The search state is shared by the whole process, so targets left on by an earlier test
        // are cleared before the one wanted is set.
        search.targets = {};
        search.targets[SearchState::kTexts] = true;
        search.restart = false;
        MethodEditorWindow* editor = openEditor("Texts", 1);
        // The clicked line is where the next step starts. A null editor is handed back for the
        // test to assert on.
        if (editor) clickLine(*editor, editor_control::kLineList, line);
        return editor;
    }
};

// The percent sign takes exactly one character and the asterisk a run. With wildcards the pattern
// must cover the whole text: A%C matches ABC, but neither AC, which lacks the middle character,
// nor XABC, which has one in front.
TEST(SearchPattern, TheWildcardsMatchARunAndOneCharacter) {
    SearchState search;
    search.searchText = "A%C";
    const struct {
        std::string text;
        bool matches;
    } cases[] = {{"ABC", true}, {"AXC", true}, {"AC", false}, {"XABC", false}};
    for (auto [text, matches] : cases) EXPECT_EQ(search.matchText(text, false), matches) << text;
    search.searchText = "*lo";
    std::string text = "Hello";
    EXPECT_TRUE(search.matchText(text, false));
    // The percent sign in the replacement gets what the one in the pattern matched: e goes from
    // Hello into Jello.
    search.searchText = "H%llo";
    search.replaceText = "J%llo";
    EXPECT_TRUE(search.matchText(text, true));
    EXPECT_EQ(text, "Jello") << "the wildcard keeps what it matched";
    search.ignoreCase = true;
    // Without wildcards a part of the text is enough: JEL matches Jel when case is ignored, and Y
    // takes its place in front of lo.
    search.wildcards = false;
    search.searchText = "JEL";
    search.replaceText = "Y";
    EXPECT_TRUE(search.matchText(text, true));
    EXPECT_EQ(text, "Ylo");
}

// The search goes on behind the inserted text. Replacing l by ll in Hello turns two letters into
// four and ends, where searching the inserted letters again would not end. An empty replacement
// deletes: banana becomes bnn.
TEST(SearchPattern, AReplacedTextHasEveryOccurrenceReplacedOnce) {
    SearchState search;
    search.wildcards = false;
    const struct {
        std::string search, replacement, text, replaced;
    } cases[] = {
        {"lo", "LO", "Hello yellow", "HelLO yelLOw"}, {"l", "ll", "Hello", "Hellllo"}, {"a", "", "banana", "bnn"}};
    // The bindings are copies, so text can be changed in place although the table is constant.
    for (auto [wanted, replacement, text, replaced] : cases) {
        search.searchText = wanted;
        search.replaceText = replacement;
        EXPECT_TRUE(search.matchText(text, true));
        EXPECT_EQ(text, replaced);
    }
}

// A path needs a root with a dollar sign and names joined to it by dots. A path inside quotes is
// text, $ctask+1 has no name behind its root, and in b$c.d the dollar sign stands inside a name.
TEST(NotationNames, ThePathsOfALineGiveTheirNamesAndLiteralsGiveNone) {
    const struct {
        std::string line;
        std::vector<std::string> names;
    } cases[] = {
        {"Calculate a as $clib.$classes.Texts.$name", {"$clib", "$classes", "Texts", "$name"}},
        {"Calculate a as con('$clib.$classes.X',$cwind.$objs.F)", {"$cwind", "$objs", "F"}},
        {"Calculate a as $ctask+1", {}},
        {"Calculate a as b$c.d", {}},
    };
    for (const auto& [line, names] : cases) {
        std::vector<std::string> found;
        // The names come back as a start and a length in the line, which is what a replacement in
        // place needs.
        for (const findreplace::Literal& name : findreplace::notationNamesOf(line))
            found.emplace_back(line.substr(name.start, name.length));
        EXPECT_EQ(found, names) << line;
    }
    // The blanks around the name take no part in the match and are kept by the replacement.
    SearchState search;
    search.searchText = "Texts";
    search.replaceText = "Words";
    std::string name = " Texts ";
    EXPECT_TRUE(search.matchName(name, true));
    EXPECT_EQ(name, " Words ");
    name = "TextsMore";
    EXPECT_FALSE(search.matchName(name, false)) << "a notation name matches as a whole";
    search.searchText = "T*";
    name = "Texts";
    EXPECT_TRUE(search.matchName(name, false)) << "a pattern may match the whole name with a longer run";
    name = "Items.Texts";
    EXPECT_TRUE(search.matchItemName(name, false)) << "or one name of an item's between its separators";
}

// The class name matches whatever its case, as texts.$ident becomes Writings.$ident. The literal
// 'Texts' is no path and TextsMore is another name, so both stay.
TEST_F(FindReplace, RenamingAClassRenamesThePathsThatNameItAndNothingElse) {
    ASSERT_EQ(SearchState::renameInNotation(library, "Texts", "Writings"), 0);
    // A name that no path holds gives 1, the same code as a search without hits.
    EXPECT_EQ(SearchState::renameInNotation(library, "Nowhere", "Else"), 1) << "nothing names it";
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("        Calculate result as $clib.$classes.Writings.$name\n"
                          "        Calculate result as con($clib.$classes.Writings.$ident,'Texts',"
                          "$clib.$classes.TextsMore.$name)\n        Calculate result as \"Hello from Uses\"\n"),
              std::string::npos)
        << dumped;
    EXPECT_NE(dumped.find("    method 1 1 Greet\n        OK message {Hello there}\n"), std::string::npos) << dumped;
}

TEST_F(FindReplace, ASearchInSelectedClassesLooksOnlyAtTheClassesChosenBesideTheDialog) {
    findreplace::FindDialog* dialog = findreplace::FindDialog::show(library, 0);
    ASSERT_NE(dialog, nullptr);
    desk.run();
    auto* selection = findreplace::ClassSelectionWindow::show(library, dialog->nativeWindow());
    ASSERT_NE(selection, nullptr);
    desk.run();
    // The expected left edge is 200 dialog units to the right of the dialog, turned into pixels by
    // the current scale, or further left where the window would otherwise stick out of the main
    // window.
    const ScreenRect beside = selection->nativeWindow()->getRect();
    EXPECT_EQ(beside.left,
              std::min(dialog->nativeWindow()->getRect().left + DialogScale::current().toPixels({0, 0, 200, 0}).width(),
                       windowManager().mainClient().right - beside.width()))
        << "beside the dialog, inside the main window";
    auto& classes = dynamic_cast<ListField&>(*selection->findChild(findreplace::ClassSelectionWindow::kClasses, false));
    std::vector<std::string> listed;
    for (int32_t line = 1; line <= classes.lineCount(); ++line) listed.push_back(classes.lineText(line));
    EXPECT_EQ(listed, (std::vector<std::string>{"Actions", "Texts", "Uses", "Orders"})) << "menus before windows";
    // Each click toggles its class.
    for (const int32_t line : {3, 2, 2, 3, 3}) pressLine(classes, line);
    if (const char* folder = std::getenv("QUELVANE_FINDREPLACE_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/find-in-library.png");
    clickOk(*selection);
    EXPECT_EQ(findreplace::searchState().selectedClasses, std::vector<ClassNumber>{classNumber("Uses")});

    findreplace::searchState().scope = SearchState::Scope::SelectedClasses;
    // The dialog shows the shared state when it is refilled, so the scope set behind its back
    // needs this press before its field can be compared.
    clickControl(*dialog, findreplace::FindDialog::kRefill);
    EXPECT_EQ(std::string(dialog->findChild(findreplace::FindDialog::kScope, false)->text()), "Selected classes");
    typeInto(*dialog, findreplace::FindDialog::kSearchText, "Hello");
    clickControl(*dialog, findreplace::FindDialog::kFindAll);
    std::vector<std::string> hits;
    // Rows without a position are headers and messages; those with one are hits.
    for (const TraceLog::Row& row : traceLog().rows())
        if (!row.position.empty()) hits.push_back(row.text);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_NE(hits[0].find("Uses/1"), std::string::npos) << hits[0];
    // The next test's dialog starts from the same shared state, so the scope and the chosen
    // classes are put back.
    findreplace::searchState().scope = SearchState::Scope::AllClasses;
    findreplace::searchState().selectedClasses.clear();
}

TEST_F(FindReplace, FindAllAndReplaceAllAcrossTheLibrary) {
    SearchState search;
    search.searchText = "Hello";
    search.targets[SearchState::kTexts] = true;
    EXPECT_EQ(search.check(SearchState::kFindAll), 0);
    ASSERT_EQ(search.run(library, SearchState::kFindAll, {}), 0);
    std::vector<std::string> hits;
    for (const TraceLog::Row& row : traceLog().rows())
        if (!row.position.empty()) hits.push_back(row.text);
    ASSERT_EQ(hits.size(), 4u) << "four lines hold the text";
    EXPECT_NE(hits[0].find("Texts/1"), std::string::npos) << hits[0];

    // Opened before the replace, so that it holds the old lines and has to read its class again.
    MethodEditorWindow* editor = openEditor("Texts", 1);
    ASSERT_NE(editor, nullptr);
    search.replaceText = "Howdy";
    ASSERT_EQ(search.run(library, SearchState::kReplaceAll, {}), 0);
    desk.run();
    EXPECT_EQ(shownLine(*editor, 2), "Calculate word as \"Howdy\"") << "the open editor reads its class again";
    EXPECT_EQ(search.run(library, SearchState::kFindAll, {}), 1) << "nothing left";
    EXPECT_EQ(traceLog().rows().back().text, "*****\t\x17Nothing was found.");

    // Whole method lines can be searched but not replaced, and one such target is enough to refuse
    // the replace even with texts also switched on.
    search.targets[SearchState::kMethodLines] = true;
    EXPECT_EQ(search.check(SearchState::kReplaceAll), SearchState::kCannotReplace);

    const std::string dumped = dump();
    EXPECT_NE(
        dumped.find("    method 1 1 Greet\n        OK message {Howdy there}\n        Calculate word as \"Howdy\"\n"
                    "        Calculate word as 'say \"hi\"'\n        Calculate word as \"Bye\"\n"
                    "    method 2 2 Other\n        Calculate word as \"Howdy again\"\n"),
        std::string::npos)
        << dumped;
    // Orders comes with the fixture's library and holds no Hello, so it shows that a run over all
    // classes leaves the others as they were.
    EXPECT_NE(
        dumped.find("class 2 Orders\n    variables\n        Class variable total (Number) = 0\n    method 1 1 First\n"),
        std::string::npos)
        << "other classes unchanged";
}

/// A host whose user always asks to stop, and whose clock moves on a second each time it is read.
class BreakingHost : public Host {
public:
    bool checkUserBreak(bool /*breakable*/) override { return true; }
    // The clock moves with each reading, so code that lets time pass between two checks for a
    // break gets there without the test waiting. The counter is mutable because the method is
    // const.
    uint64_t milliseconds() const override { return m_now += kSecond; }

private:
    static constexpr uint64_t kSecond = 1000;
    mutable uint64_t m_now = 0;
};

TEST_F(FindReplace, TheUserBreaksOffALongSearch) {
    BreakingHost breaking;
    // Declared after the host it installs, so the scope ends first and the service does not point
    // to a destroyed host.
    const Service<Host>::Scope hostScope(breaking);
    SearchState search;
    search.searchText = "Hello";
    search.targets[SearchState::kTexts] = true;
    EXPECT_EQ(search.run(library, SearchState::kFindAll, {}), SearchState::kUserBreak);
    EXPECT_EQ(traceLog().rows().back().text, "*****\t\x17The search was broken off.");
}

TEST_F(FindReplace, FindNextGoesOnAfterTheHitForwardsOrBackwards) {
    SearchState search;
    search.searchText = "Hello";
    search.targets[SearchState::kTexts] = true;
    ASSERT_EQ(search.run(library, SearchState::kFindAll, {}), 0);
    std::vector<LogPosition> hits;
    for (const TraceLog::Row& row : traceLog().rows())
        if (!row.position.empty()) hits.push_back(row.position);
    ASSERT_EQ(hits.size(), 4U) << "three in Texts, then one in Uses";
    // Each step starts at one hit and must reach its neighbour, not the same hit again. Step 2 to
    // 3 crosses from Texts into Uses, and 3 to 2 comes back over the same border.
    const struct {
        size_t from;
        bool backwards;
        size_t found;
    } steps[] = {{0, false, 1}, {1, false, 2}, {2, false, 3}, {3, true, 2}, {2, true, 1}, {1, true, 0}};
    for (const auto& [from, backwards, found] : steps) {
        search.backwards = backwards;
        LogPosition hit;
        ASSERT_EQ(search.run(library, SearchState::kFind, hits[from], &hit), 0) << from;
        EXPECT_EQ(hit, hits[found]) << from << (backwards ? " backwards" : "");
    }
}

TEST_F(FindReplace, ReplacingEveryHitInOneClassEndsAtItsLastHit) {
    SearchState search;
    search.searchText = "Hello";
    search.replaceText = "Howdy";
    search.targets[SearchState::kTexts] = true;
    search.scope = SearchState::Scope::ThisClass;
    // The position names just the class: -1 for item, method and line means that no place in it
    // has been reached, so the run covers the class from its start.
    const LogPosition start{libraryIds().idOf(library), classNumber("Texts"), -1, -1, -1, true, false};
    LogPosition hit;
    ASSERT_EQ(search.run(library, SearchState::kReplaceAll, start, &hit), 0);
    std::vector<LogPosition> hits;
    for (const TraceLog::Row& row : traceLog().rows())
        if (!row.position.empty()) hits.push_back(row.position);
    ASSERT_EQ(hits.size(), 3U) << "only the class it started in";
    EXPECT_EQ(hit, hits.back()) << "the editor opens at the last";
    // One class has one editor to open at the last hit. With all classes in scope the answer turns
    // to no, whatever was found.
    EXPECT_TRUE(search.opensLastHit(SearchState::kReplaceAll));
    search.scope = SearchState::Scope::AllClasses;
    EXPECT_FALSE(search.opensLastHit(SearchState::kReplaceAll)) << "the log shows the hits of several classes";
}

// A literal changes its quotes when the new text needs it: "Hello" becomes 'say "hi"' in single
// quotes. A text holding both kinds, like it's "over", fits in neither, so the run gives an error
// and the Bye line stays. The braces of a message need no change.
TEST_F(FindReplace, AReplacementHoldingTheQuoteOfItsLiteralStaysOneLiteral) {
    SearchState search;
    search.targets[SearchState::kTexts] = true;
    search.searchText = "Hello";
    search.replaceText = "say \"hi\"";
    ASSERT_EQ(search.run(library, SearchState::kReplaceAll, {}), 0);
    search.searchText = "Bye";
    search.replaceText = "it's \"over\"";
    EXPECT_EQ(search.run(library, SearchState::kReplaceAll, {}), SearchState::kDoesNotRead) << "no quote holds it";
    const std::string dumped = dump();
    // The second and third lines are now alike: the second was "Hello", while the third was
    // written that way from the start.
    EXPECT_NE(dumped.find("        OK message {say \"hi\" there}\n        Calculate word as 'say \"hi\"'\n"
                          "        Calculate word as 'say \"hi\"'\n        Calculate word as \"Bye\"\n"),
              std::string::npos)
        << dumped;
    EXPECT_NE(dumped.find("Calculate result as 'say \"hi\" from Uses'\n"), std::string::npos) << dumped;
}

TEST_F(FindReplace, ExportedTextsComeBackTranslated) {
    const auto exported = folder / "Shop.txt";
    ASSERT_EQ(TextTransferFile::exportTexts(library, exported.string()), 0);
    const std::string text = readFile(exported);
    EXPECT_NE(text.find(";;Texts/1\t`Hello there`\r\nPOS 5/"), std::string::npos) << text;
    // The empty translation has the quotes of its original, single ones here because the text
    // holds double ones.
    EXPECT_NE(text.find("OLD 'say \"hi\"'\r\nNEW ''\r\n"), std::string::npos) << "both quote kinds";

    // The first text of method 1 grows and that of method 3 shrinks, so the lines behind them move.
    writeFile(exported,
              translated(text, {"\"Hello there, and welcome to every one of you\"", "\"Hallo\"", "'sag \"hi\"'",
                                "\"Bye\"", "\"Hallo wieder\"", "\"Hi\"", "\"Gleich\"", "\"Selbe\""}));
    // The eight translations go to the entries of Texts in file order, and the entries of Uses
    // stay empty.
    ASSERT_EQ(TextTransferFile::importTexts(library, exported.string()), 0);
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("        OK message {Hello there, and welcome to every one of you}\n"
                          "        Calculate word as \"Hallo\"\n        Calculate word as 'sag \"hi\"'\n"
                          "        Calculate word as \"Bye\"\n"),
              std::string::npos)
        << dumped;
    EXPECT_NE(dumped.find("Calculate word as \"Hallo wieder\""), std::string::npos);
    // The two lines were both "Same" and got different translations, so an entry finds its line by
    // position and not by its text, even after the first line of the method has shrunk.
    EXPECT_NE(dumped.find("        OK message {Hi}\n        Calculate word as \"Gleich\"\n"
                          "        Calculate word as \"Selbe\"\n"),
              std::string::npos)
        << "each translation in the line its entry named";
}

TEST_F(FindReplace, AnUpdateKeepsTheTranslationsAndAnUntranslatedEntryChangesNothing) {
    const auto first = folder / "first.txt";
    const auto second = folder / "second.txt";
    ASSERT_EQ(TextTransferFile::exportTexts(library, first.string()), 0);
    // The second translation is left empty on purpose: the update must carry it over as empty, and
    // the import must take it as no change and not as an empty text.
    writeFile(first, translated(readFile(first), {"\"Hi there\"", "\"\"", "'sag \"hi\"'"}));
    // The third argument is the earlier file. The new export takes its translations from there and
    // the texts from the library.
    ASSERT_EQ(TextTransferFile::exportTexts(library, second.string(), first.string()), 0);
    const std::string updated = readFile(second);
    EXPECT_NE(updated.find("OLD \"Hello there\"\r\nNEW \"Hi there\"\r\n"), std::string::npos) << updated;
    EXPECT_NE(updated.find("OLD \"Hello\"\r\nNEW \"\"\r\n"), std::string::npos);
    EXPECT_NE(updated.find("OLD 'say \"hi\"'\r\nNEW 'sag \"hi\"'\r\n"), std::string::npos);
    ASSERT_EQ(TextTransferFile::importTexts(library, second.string()), 0);
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("OK message {Hi there}\n        Calculate word as \"Hello\"\n"), std::string::npos) << dumped;
}

TEST_F(FindReplace, AFileThatDoesNotReadEndsTheImportAtItsLineWithItsError) {
    const auto file = folder / "broken.txt";
    ASSERT_EQ(TextTransferFile::exportTexts(library, file.string()), 0);
    const std::string text = translated(readFile(file), {"\"Hi there\""});
    // The search starts at the first entry's translation, so it finds the position line of the
    // second entry.
    const size_t second = text.find("POS ", text.find("NEW \"Hi there\""));
    ASSERT_NE(second, std::string::npos);
    // Counts the line ends in front of the entry, which is the number of lines before it. The
    // position line is therefore faultLine + 1 and the OLD line behind it faultLine + 2, counted
    // from 1.
    const int faultLine =
        static_cast<int>(std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(second), '\n'));
    const std::string positionLine = text.substr(second, text.find("\r\n", second) - second);
    // The second entry's position line, and the line behind it, as a careless edit leaves them.
    const struct {
        std::string replacing, by;
        int16_t error;
        int line;
    } cases[] = {
        {positionLine, "POS none", TextTransferFile::kNoPositionError, faultLine + 1},
        {positionLine, "NEW \"\"\r\n" + positionLine, TextTransferFile::kOutOfOrderError, faultLine + 1},
        {positionLine + "\r\nOLD \"Hello\"", positionLine + "\r\nOLD Hello", TextTransferFile::kNoQuoteError,
         faultLine + 2},
    };
    for (const auto& [replacing, by, error, line] : cases) {
        // Each case starts again from the intact text, so one damage does not carry over into the
        // next.
        std::string broken = text;
        broken.replace(second, replacing.size(), by);
        writeFile(file, broken);
        int failedLine = 0;
        EXPECT_EQ(TextTransferFile::importTexts(library, file.string(), &failedLine), error) << by;
        EXPECT_EQ(failedLine, line) << by;
        const auto kept = folder / "kept.txt";
        // Known content in the target file, so that a failed update which had already opened it
        // for writing would show.
        writeFile(kept, "unchanged");
        EXPECT_EQ(TextTransferFile::exportTexts(library, kept.string(), file.string(), &failedLine), error)
            << "an update does not write over a file that it could not read";
        EXPECT_EQ(readFile(kept), "unchanged");
    }
    EXPECT_EQ(TextTransferFile::errorText(TextTransferFile::kNoQuoteError, file.string(), 9),
              "Line 9 of the text file holds a text without quotes.");
    // The import works entry by entry: what it read before the faulty line is stored although the
    // call ends with an error.
    EXPECT_NE(dump().find("        OK message {Hi there}\n"), std::string::npos)
        << "the entry before the fault is read";
}

/// A host that keeps the working messages opened and what their counters were given.
class RecordingHost : public Host {
public:
    bool isWorkingMessageOpen() const override { return m_open; }
    void openWorkingMessage(TextId text) override {
        m_open = true;
        opened.push_back(static_cast<int32_t>(text));
    }
    void closeWorkingMessage() override { m_open = false; }
    void setWorkingMessageCount(int32_t count, bool add) override {
        // Counts just the steps added while a message is open, so a count given before opening or
        // after closing does not reach the total.
        if (add && m_open) counted += count;
    }
    std::vector<int32_t> opened;
    int32_t counted = 0;

private:
    bool m_open = false;
};

TEST_F(FindReplace, LongRunsShowTheirWorkingMessagesAndCountTheirLines) {
    const auto file = folder / "texts.txt";
    RecordingHost recording;
    {
        // The scope ends with the block, but the recording host lives on outside it and is read
        // afterwards.
        const Service<Host>::Scope hostScope(recording);
        ASSERT_EQ(TextTransferFile::exportTexts(library, file.string()), 0);
        ASSERT_EQ(TextTransferFile::importTexts(library, file.string()), 0);
        ASSERT_EQ(SearchState::renameInNotation(library, "Texts", "Writings"), 0);
    }
    // One message per run, in the order of the calls: export, import and renaming.
    EXPECT_EQ(recording.opened, (std::vector<int32_t>{23926, 23925, 2882}));
    EXPECT_GE(recording.counted, 10) << "the lines of the export and the renaming, ten at a time";
    // A total that is a multiple of ten shows that the counter moves in steps and not with each
    // line.
    EXPECT_EQ(recording.counted % 10, 0);
}

TEST_F(FindReplace, AMethodThatCannotBeReadIsLoggedAndARunThroughEveryClassGoesOn) {
    {
        // The block lets go of the method list before the search opens the same class.
        MethodList methods(library, classNumber("Texts"));
        // The second line claims 64 bytes that the code lacks.
        const std::vector<uint8_t> damaged{0, 0, 0, 0, 0, 0, 64, 1, 2};
        methods.selectRow(2);
        // Row 2 is the method Other. The code is stored as it stands, without being read as lines,
        // so the damage is first met by the search.
        ASSERT_EQ(methods.writeRowCode(2, damaged, nullptr), 0);
        ASSERT_EQ(library.saveChangedClasses(), DataFileError::None);
    }
    SearchState search;
    search.searchText = "Hello";
    search.targets[SearchState::kTexts] = true;
    constexpr int16_t kDamaged = 1056;
    // The run over all classes remembers the error and goes on, so its hits from Uses are still
    // logged before the error is returned.
    EXPECT_EQ(search.run(library, SearchState::kFindAll, {}), kDamaged) << "the error is shown at the end";
    std::vector<std::string> lines;
    // Cuts off the columns in front and keeps the column code with the detail behind it.
    for (const TraceLog::Row& row : traceLog().rows()) lines.push_back(row.text.substr(row.text.rfind('\t') + 1));
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"\x17OK message {Hello there}",
                                              "\x17"
                                              "Calculate word as \"Hello\"",
                                              "\x17Other", "\x17The library is damaged.",
                                              "\x17"
                                              "Calculate result as \"Hello from Uses\""}))
        << "the method's place, its error, then the next class";
    const auto atUses = std::ranges::find_if(
        traceLog().rows(), [](const TraceLog::Row& row) { return row.text.find("Uses/1") != std::string::npos; });
    EXPECT_NE(atUses, traceLog().rows().end());

    // Fourth from the end is the second hit in Greet, the last place before the damaged method, so
    // the next step forward runs straight into it.
    const LogPosition afterGreet = traceLog().rows()[traceLog().rows().size() - 4].position;
    LogPosition hit;
    EXPECT_EQ(search.run(library, SearchState::kFind, afterGreet, &hit), kDamaged) << "a single step stops there";
    search.scope = SearchState::Scope::ThisClass;
    // In the scope of one class there is no next class to go on with, and the error is returned
    // there too.
    EXPECT_EQ(search.run(library, SearchState::kFindAll, afterGreet), kDamaged);
}

TEST_F(FindReplace, TheFindDialogRunsTheSearchesAndFindNextGoesOnFromTheEditor) {
    findreplace::FindDialog* dialog = findreplace::FindDialog::show(library, 0);
    ASSERT_NE(dialog, nullptr);
    desk.run();
    typeInto(*dialog, findreplace::FindDialog::kSearchText, "Hello");
    clickControl(*dialog, findreplace::FindDialog::kFindAll);
    int hits = 0;
    for (const TraceLog::Row& row : traceLog().rows()) hits += row.position.empty() ? 0 : 1;
    EXPECT_EQ(hits, 4);
    // The default button opens the first hit in the editor; find next goes on from its line. The trace log of the
    // hits covers the dialog now, so the dialog is told of its default button.
    tell(*dialog, builtin_test::accept());
    desk.run();
    const ClassNumber texts = classNumber("Texts");
    MethodEditorWindow* editor = MethodEditorWindow::findFor(library, texts);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->currentMethod(), 1);
    EXPECT_EQ(editor->currentLine(), 1);
    EXPECT_TRUE(findreplace::findCommandAvailable(1942));
    ASSERT_EQ(findreplace::runFindCommand(1942, library), 0);
    desk.run();
    EXPECT_EQ(editor->currentLine(), 2);
    ASSERT_EQ(findreplace::runFindCommand(1942, library), 0);
    desk.run();
    EXPECT_EQ(editor->currentMethod(), 2) << "on into the next method";

    // While the front editor is read-only, nothing can be replaced. The editor that find next brought forward covers
    // the dialog, which the user brings forward again to press its buttons.
    dialog->nativeWindow()->bringToFront(true);
    desk.run();
    for (const bool readOnly : {true, false}) {
        editor->setDisabled(readOnly);
        // The dialog looks at the front editor when it is refilled, so the press is needed after
        // each change. The second round shows that the controls are enabled again.
        clickControl(*dialog, findreplace::FindDialog::kRefill);
        for (const int32_t id : {findreplace::FindDialog::kReplace, findreplace::FindDialog::kReplaceAll,
                                 findreplace::FindDialog::kReplaceText})
            EXPECT_EQ(dialog->findChild(id, false)->isDisabled(), readOnly) << id;
    }
}

TEST_F(FindReplace, ReplaceNextReplacesTheLineShownAndShowsTheNextHitUnchanged) {
    MethodEditorWindow* editor = replaceNextFrom(2, "Hello", "Howdy");
    ASSERT_NE(editor, nullptr);
    // One step does two things: it replaces the hit on the current line, then moves to the next
    // hit without touching it. The user sees a line before the following step changes it.
    ASSERT_EQ(findreplace::runFindCommand(1943, library), 0);
    desk.run();
    EXPECT_EQ(editor->currentMethod(), 2) << "the next hit is shown";
    EXPECT_EQ(shownLine(*editor, 1), "Calculate word as \"Hello again\"") << "and left as it was";
    ASSERT_EQ(findreplace::runFindCommand(1943, library), 0);
    desk.run();
    EXPECT_EQ(shownLine(*editor, 1), "Calculate word as \"Howdy again\"");
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("OK message {Hello there}\n        Calculate word as \"Howdy\"\n"), std::string::npos)
        << dumped;
}

TEST_F(FindReplace, AReplacementThatFailsOpensItsLineBesideTheAlert) {
    // Takes the alerts in place of the presenter that would show them, so the test can read their
    // texts and goes on without an answer.
    editor_test::NotedAlerts alerts;
    const Service<AlertPresenter>::Scope alertsShown(alerts);
    MethodEditorWindow* editor = replaceNextFrom(3, "Hello", "it's \"");
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(findreplace::runFindCommand(1943, library), 0);
    desk.run();
    EXPECT_EQ(editor->currentMethod(), 2) << "the line whose replacement failed is shown";
    EXPECT_EQ(editor->currentLine(), 1);
    EXPECT_EQ(shownLine(*editor, 1), "Calculate word as \"Hello again\"");
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"The replaced text is no longer a valid line."});
    const auto& rows = traceLog().rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.back().text, "*****\t\x17The replaced text is no longer a valid line.");
    // The place is logged one row before the error, so the second row from the end leads to the
    // line.
    EXPECT_EQ(rows[rows.size() - 2].position.methodNumber, 2) << "the log names the place before the error";
}

TEST(LineIndex, TextsOfOneHashKeepTheirOwnTranslations) {
    // The test rests on these two texts sharing a hash. The assertion stops it if the hash
    // changes, as it would then pass without testing a collision.
    ASSERT_EQ(LineIndex::hash("AD"), LineIndex::hash("BA"));
    LineIndex index;
    index.add("AD", "\"first\"");
    index.add("BA", "\"second\"");
    EXPECT_EQ(index.find("BA"), "\"second\"");
    EXPECT_EQ(index.find("AD"), "\"first\"");
    // A text that was not added has no translation, which is told apart from an empty one.
    EXPECT_FALSE(index.find("CC"));
}

// Puts names, texts and calculations in the places a search must reach: field descriptions, item
// data, item texts, a sort, method lines with a local variable, and table lines. Entry and Listing
// both have a variable named total, so a search by name and a search for one item give different
// results.
constexpr const char* kItems = R"(class 1 Customers
    field name (Character 40) description The name of the customer
    field city (Character 40)
class 2 Entry
    variables
        Class variable total (Number) = 0
        Class variable amount (Number) = 0
    item 0 10 20 20 100 data total
    item 16 40 5 16 80
        Enter the total
    method 0 0 Note
        Local variable note (Character 20) = ""
        Calculate note as "the note"
    method 1 1 Sum
        Calculate total as total+amount
        Calculate amount as total*2
class 3 Listing
    variables
        Class variable total (Number) = 0
    sort total
    item 0 20 100 -1 2000 data Customers.name
class 4 Big
    variables
        Class variable limit (Number) = 100
        Class variable ceiling (Number) = 50
    line 1 name Customers.name
    line 10 name Customers.city
        limit>1
    line 3
        Customers over the limit
)";

/// Classes whose items, fields, settings and table lines hold names, texts and calculations.
class ItemSearch : public NotationFixture {
protected:
    ItemSearch() : NotationFixture(kItems) {}
    SearchState search(std::string_view text, SearchState::Target target) {
        SearchState made;
        made.searchText = text;
        made.targets[target] = true;
        // Off, because in calculations such as total*2 the asterisk is meant as itself.
        made.wildcards = false;
        return made;
    }
    /// The log's lines of hits, from the class name on.
    static std::vector<std::string> hits() {
        std::vector<std::string> found;
        // Two characters from the first tab on are passed over: the tab and the column code in
        // front of the class name.
        for (const TraceLog::Row& row : traceLog().rows())
            if (!row.position.empty()) found.push_back(row.text.substr(row.text.find('\t') + 2));
        return found;
    }
};

TEST_F(ItemSearch, ItemNamesAreFoundInItemsSettingsTableLinesAndTheStoredParametersOfLines) {
    // The names are not resolved to an item here, so total is compared as a name and also found in
    // Orders and Listing, whose variables are different items.
    SearchState names = search("total", SearchState::kItemNames);
    ASSERT_EQ(names.run(library, SearchState::kFindAll, {}), 0);
    EXPECT_EQ(hits(), (std::vector<std::string>{
                          "Entry:1\t\x17"
                          "Data of item total",
                          "Entry/1\t\x17"
                          "Calculate total as total+amount",
                          "Entry/1\t\x17"
                          "Calculate amount as total*2",
                          "Orders/1\t\x17"
                          "Calculate total as step",
                          "Orders/1\t\x17"
                          "Calculate total as total+step",
                          "Orders/2\t\x17"
                          "Calculate total as 2",
                          "Listing\t\x17"
                          "total in the class's settings",
                      }))
        << "by the class order: file classes, windows, reports, search classes";
    traceLog().clear();
    SearchState fields = search("Customers.name", SearchState::kItemNames);
    // Resolving from Listing ties the text to the field itself. The line in Big is then found
    // although its hit shows plain name, without the file class in front.
    fields.resolveItems(library, classNumber("Listing"));
    ASSERT_TRUE(fields.searchItem) << "a field is found by what it is, whatever its name is written as";
    ASSERT_EQ(fields.run(library, SearchState::kFindAll, {}), 0);
    EXPECT_EQ(hits(), (std::vector<std::string>{
                          "Customers:1\t\x17"
                          "Customers.name",
                          "Listing:1\t\x17"
                          "Data of item name",
                          "Big:1\t\x17"
                          "name in a line of the table",
                      }));
    traceLog().clear();
    SearchState part = search("amoun", SearchState::kItemNames);
    EXPECT_EQ(part.run(library, SearchState::kFindAll, {}), 1) << "an item name matches as a whole name";
}

TEST_F(ItemSearch, TheItemsThatTheCalculationOfATableLineNamesAreReplacedInIt) {
    SearchState names = search("limit", SearchState::kItemNames);
    names.replaceText = "ceiling";
    // Both names are resolved in the class whose variables they are, before the run needs them.
    names.resolveItems(library, classNumber("Big"));
    ASSERT_EQ(names.run(library, SearchState::kReplaceAll, {}), 0);
    EXPECT_EQ(hits(), std::vector<std::string>{"Big:2\t\x17"
                                               "ceiling>1"});
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("    line 10 name city\n        ceiling>1\n"), std::string::npos) << dumped;
}

TEST_F(ItemSearch, CalculationsAreFoundButNeverReplaced) {
    SearchState calculations = search("total*2", SearchState::kCalculations);
    ASSERT_EQ(calculations.run(library, SearchState::kFindAll, {}), 0);
    // The hit shows the calculation alone and not the whole method line, unlike a hit for an item
    // name.
    EXPECT_EQ(hits(), std::vector<std::string>{"Entry/1\t\x17total*2"});
    traceLog().clear();
    // A part of a calculation is enough: >1 is found in limit>1.
    calculations.searchText = ">1";
    ASSERT_EQ(calculations.run(library, SearchState::kFindAll, {}), 0);
    EXPECT_EQ(hits(), std::vector<std::string>{"Big:2\t\x17limit>1"});
    calculations.searchText = "S%m";
    calculations.wildcards = true;
    traceLog().clear();
    ASSERT_EQ(calculations.run(library, SearchState::kFindAll, {}), 0);
    EXPECT_EQ(hits(), std::vector<std::string>{"Entry/1\t\x17Sum"}) << "a method's name is searched as a calculation";
    EXPECT_EQ(calculations.check(SearchState::kReplaceAll), SearchState::kCannotReplace);
}

TEST_F(ItemSearch, ReplacingAnItemReplacesItsReferencesAndLeavesAnotherOfTheSameName) {
    SearchState replace = search("total", SearchState::kItemNames);
    replace.replaceText = "amount";
    // Resolving in Entry makes the run look for that class's total. Without it the total of
    // Listing would match by its name as well.
    replace.resolveItems(library, classNumber("Entry"));
    ASSERT_TRUE(replace.searchItem && replace.replaceItem);
    ASSERT_EQ(replace.run(library, SearchState::kReplaceAll, {}), 0);
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("    item 0 10 20 20 100 34 data amount\n"), std::string::npos) << dumped;
    // In total+amount just the first operand changes, but so does the target of the line, giving
    // amount as amount+amount.
    EXPECT_NE(dumped.find("        Calculate amount as amount+amount\n        Calculate amount as amount*2\n"),
              std::string::npos)
        << dumped;
    EXPECT_NE(dumped.find("    sort total\n"), std::string::npos) << "the report's own total is another item";
}

TEST_F(ItemSearch, ANameThatNamesNoItemStopsTheReplaceWithItsError) {
    SearchState replace = search("amount", SearchState::kItemNames);
    replace.replaceText = "nothing";
    LogPosition failed;
    // The first place naming amount is found before the new name turns out to name no item, so the
    // position handed back is that place and not the empty starting one.
    EXPECT_EQ(replace.run(library, SearchState::kReplace, {}, &failed), SearchState::kNoSuchItem);
    EXPECT_EQ(failed.classRef, classNumber("Entry")) << "the place of the error is handed back";
    EXPECT_EQ(failed.methodNumber, 1);
    traceLog().clear();
    EXPECT_EQ(replace.run(library, SearchState::kReplaceAll, {}), SearchState::kNoSuchItem);
    EXPECT_EQ(traceLog().rows().back().text, "*****\t\x17The new name names no item.");
    EXPECT_NE(dump().find("        Calculate total as total+amount\n"), std::string::npos) << "nothing stored";
}

// Case counts here: in the description The name of the customer the first word stays and the
// second the is replaced.
TEST_F(ItemSearch, TextsOfItemsFieldsAndTableLinesAreReplacedInTheirClasses) {
    SearchState texts = search("the", SearchState::kTexts);
    texts.replaceText = "every";
    ASSERT_EQ(texts.run(library, SearchState::kReplaceAll, {}), 0);
    // The item logged as 16385 is the one whose entry in the text file is named Entry:1BG.
    EXPECT_EQ(hits(), (std::vector<std::string>{
                          "Customers:1\t\x17The name of every customer",
                          "Entry:16385\t\x17"
                          "Enter every total",
                          "Entry/0\t\x17"
                          "Calculate note as \"every note\"",
                          "Big:3\t\x17"
                          "Customers over every limit",
                      }))
        << "a line with a local variable is read again with it";
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("description The name of every customer\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("    item 16 40 5 16 80 31 34\n        Enter every total\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("    line 3\n        Customers over every limit\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("        Calculate note as \"every note\"\n"), std::string::npos) << dumped;
}

/// The runtime's character maps for the life of a test: a text leaves the runtime with its "\xE4" as "\x84" and comes
/// back the other way; both are off, as when no conversion is asked for.
class SwappedCharacters {
public:
    SwappedCharacters() {
        // Swapping two entries of the identity table gives a table that undoes itself, so the same
        // one serves both directions: 0xE4 becomes 0x84 on the way out and 0xE4 again on the way
        // in.
        CharTable swapped = identityTable();
        std::swap(swapped[kStored], swapped[kShown]);
        for (CharMap* map : {&inboundMap(), &outboundMap()}) {
            map->setTable(1, swapped);
            // A map with a table would convert at once. Suspended, it stays off until an export or
            // import switches it on for its own run.
            map->suspend();
        }
    }
    // The maps belong to the whole process, so the tables must not outlive the test.
    ~SwappedCharacters() {
        inboundMap().reset();
        outboundMap().reset();
    }
    static constexpr uint8_t kStored = 0xE4;
    static constexpr uint8_t kShown = 0x84;
};

TEST_F(ItemSearch, TitlesAndItemTextsGoOutAndComeBackTranslatedThroughTheCharacterMaps) {
    const SwappedCharacters maps;
    const ClassNumber entry = classNumber("Entry");
    ItemList(library, entry, false).setClassTitle("Daily K\xE4se");
    ASSERT_EQ(library.saveChangedClasses(), DataFileError::None);

    const auto exported = folder / "Shop.txt";
    ASSERT_EQ(TextTransferFile::exportTexts(library, exported.string()), 0);
    // The file is read as bytes, so the converted title can be compared directly. The number
    // behind POS starts with the class: 1 for Customers, 2 for Entry and 4 for Big.
    const std::string text = readFile(exported);
    for (const char* entryLine :
         {";;Customers:1\t`The name of the customer`\r\nPOS 1/", ";;Entry\t`Daily K\x84se`\r\nPOS 2/",
          ";;Entry:1BG\t`Enter the total`\r\nPOS 2/", ";;Big:3\t`Customers over the limit`\r\nPOS 4/"})
        EXPECT_NE(text.find(entryLine), std::string::npos) << entryLine << "\n" << text;
    EXPECT_FALSE(inboundMap().isActive() || outboundMap().isActive()) << "the maps are off again";

    // The three empty translations skip the entries between the title and the table line, so
    // Kunden lands on Big:3. The title's translation is written with 0x84, as it would stand in a
    // file from outside.
    writeFile(exported, translated(text, {"\"Der Name\"", "\"T\x84glich\"", "\"\"", "\"\"", "\"\"", "\"Kunden\""}));
    ASSERT_EQ(TextTransferFile::importTexts(library, exported.string()), 0);
    // The import turned 0x84 back into 0xE4, the form in which the library also held the first
    // title.
    EXPECT_EQ(std::string(ItemList(library, entry, false).getClassTitle().view()), "T\xE4glich")
        << "stored as the runtime keeps it";
    EXPECT_FALSE(inboundMap().isActive() || outboundMap().isActive());
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("description Der Name\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("        Enter the total\n"), std::string::npos) << "an entry without translation";
    EXPECT_NE(dumped.find("    line 3\n        Kunden\n"), std::string::npos) << dumped;
}

// Item 1 holds nothing but a notation path; item 2 mixes a literal with a variable. Total in the
// literal and total the variable differ in case and in kind, so a replace that took one for the
// other would show.
constexpr const char* kCalculated = R"(class 2 Lists
    variables
        Class variable total (Number) = 0
        Class variable amount (Number) = 0
    item 5 10 20 60 100 calculation
        $clib.$classes.Lists.$name
    item 0 80 20 20 100 calculation data amount
        con('Total: ',total+1)
)";

class CalculatedItems : public NotationFixture {
protected:
    CalculatedItems() : NotationFixture(kCalculated) {}
    static SearchState search(std::string_view text, std::string_view replacement, SearchState::Target target) {
        SearchState made;
        made.searchText = text;
        made.replaceText = replacement;
        made.targets[target] = true;
        made.wildcards = false;
        return made;
    }
};

// Three replacements run one after the other on the same two calculations, each leaving the parts
// that belong to the others. A run does not empty the log, so the hits of all three stand there in
// order.
TEST_F(CalculatedItems, NotationNamesTextsAndItemNamesOfItemCalculationsAreReplaced) {
    ASSERT_EQ(SearchState::renameInNotation(library, "Lists", "Tables"), 0);
    SearchState texts = search("Total", "Sum", SearchState::kTexts);
    ASSERT_EQ(texts.run(library, SearchState::kReplaceAll, {}), 0);
    SearchState names = search("total", "amount", SearchState::kItemNames);
    // The class is still found as Lists: renaming in the notation changes the paths that name a
    // class and not the class itself.
    names.resolveItems(library, classNumber("Lists"));
    ASSERT_EQ(names.run(library, SearchState::kReplaceAll, {}), 0);
    std::vector<std::string> hits;
    for (const TraceLog::Row& row : traceLog().rows())
        if (!row.position.empty()) hits.push_back(row.text.substr(row.text.find('\t') + 2));
    EXPECT_EQ(hits, (std::vector<std::string>{"Lists:1\t\x17$clib.$classes.Tables.$name",
                                              "Lists:2\t\x17"
                                              "con('Sum: ',total+1)",
                                              "Lists:2\t\x17"
                                              "con('Sum: ',amount+1)"}));
    const std::string dumped = dump();
    EXPECT_NE(dumped.find(" calculation\n        $clib.$classes.Tables.$name\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find(" calculation data amount\n        con('Sum: ',amount+1)\n"), std::string::npos) << dumped;
}

TEST_F(CalculatedItems, TheLiteralsOfItemCalculationsGoOutAndComeBackTranslated) {
    const auto file = folder / "Shop.txt";
    ASSERT_EQ(TextTransferFile::exportTexts(library, file.string()), 0);
    const std::string text = readFile(file);
    EXPECT_NE(text.find(";;Lists:2\t`Total: `\r\nPOS 2/"), std::string::npos) << text;
    EXPECT_EQ(text.find("Lists:1\t"), std::string::npos) << "a calculation without literals has no text";
    // The file writes the text in double quotes although the calculation has it in single ones.
    // After the import the calculation still uses its own single quotes.
    const std::string untranslated = "OLD \"Total: \"\r\nNEW \"\"";
    const size_t entry = text.find(untranslated);
    ASSERT_NE(entry, std::string::npos) << text;
    std::string edited = text;
    edited.replace(entry, untranslated.size(), "OLD \"Total: \"\r\nNEW \"Summe: \"");
    writeFile(file, edited);
    ASSERT_EQ(TextTransferFile::importTexts(library, file.string()), 0);
    EXPECT_NE(dump().find("        con('Summe: ',total+1)\n"), std::string::npos);
}

// The new literal would hold both kinds of quotes, so the calculation could not be read. The item
// is left as it was, not stored half changed.
TEST_F(CalculatedItems, AReplacementThatLeavesNoCalculationChangesNothing) {
    SearchState texts = search("Total: ", "it's \"", SearchState::kTexts);
    EXPECT_EQ(texts.run(library, SearchState::kReplaceAll, {}), SearchState::kDoesNotRead);
    EXPECT_NE(dump().find("        con('Total: ',total+1)\n"), std::string::npos);
}

// Item 1 is a grid with a text of its own and item 2 lies inside it, so the text shares its block
// with other data.
constexpr const char* kGridClass = R"(class 2 Shelves
    variables
        Class variable shelf (List)
    item 12 10 10 100 200 data shelf
        Goods on the shelf
    item 0 0 0 20 120 in 1
)";

class GridItems : public NotationFixture {
protected:
    GridItems() : NotationFixture(kGridClass) {}
};

TEST_F(GridItems, AGridsTextIsFoundExportedAndReplacedInFrontOfItsLayout) {
    const ClassNumber shelves = classNumber("Shelves");
    // Six bytes that are easy to recognise; the test needs them just to come back unchanged and in
    // order.
    const std::vector<uint8_t> layout{1, 2, 3, 4, 5, 6};
    {
        ItemList items(library, shelves, false);
        ASSERT_TRUE(items.selectItem(1));
        EXPECT_EQ(std::string(items.getItemText().view()), "Goods on the shelf") << "the text of the grid's block";
        const ItemList::ItemData data = items.getItemData();
        // A copy of the block, to which the layout can be added behind the text before the whole
        // is set again.
        std::vector<uint8_t> block(data.bytes.begin(), data.bytes.end());
        block.insert(block.end(), layout.begin(), layout.end());
        items.setItemData(data.kind, Bytes(block.data(), block.size()));
    }
    // The block was changed through the item list, so the class is marked as changed before it is
    // written; the search and the export below read it from the library.
    library.markClassDataChanged(shelves, true);
    ASSERT_EQ(library.writeClassData(shelves, std::nullopt), DataFileError::None);

    const auto exported = folder / "Shop.txt";
    ASSERT_EQ(TextTransferFile::exportTexts(library, exported.string()), 0);
    EXPECT_NE(readFile(exported).find(";;Shelves:1\t`Goods on the shelf`\r\n"), std::string::npos);
    SearchState texts;
    texts.searchText = "shelf";
    texts.replaceText = "rack";
    texts.targets[SearchState::kTexts] = true;
    texts.wildcards = false;
    ASSERT_EQ(texts.run(library, SearchState::kReplaceAll, {}), 0);
    ASSERT_FALSE(traceLog().rows().empty());
    EXPECT_EQ(traceLog().rows().back().text.substr(traceLog().rows().back().text.find('\t') + 2),
              "Shelves:1\t\x17Goods on the rack");
    {
        // A new list, so that the block is read again after the replacement.
        ItemList items(library, shelves, false);
        ASSERT_TRUE(items.selectItem(1));
        const Bytes block = items.getItemData().bytes;
        ASSERT_GE(block.size(), layout.size());
        // rack is one byte shorter than shelf, so everything behind the text moves. Comparing from
        // the end finds the layout whatever the length of the text; a replace that kept old
        // offsets would cut or shift these bytes.
        EXPECT_TRUE(std::equal(layout.begin(), layout.end(), block.end() - static_cast<ptrdiff_t>(layout.size())))
            << "the layout stays behind the text";
    }
    const std::string dumped = dump();
    EXPECT_NE(dumped.find("data shelf\n        Goods on the rack\n"), std::string::npos) << dumped;
}

}  // namespace
}  // namespace pardo
