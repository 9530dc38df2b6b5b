/*
 * Exercises the XML commands of domlink.so: making, reading, changing and saving documents,
 * storing tables in them and listing the elements of a text. Commands that make a document return
 * a session number, and later commands take that number together with a node number. The fixture's
 * helpers wrap the common calls and read the answers from runtime variables. Some tests go to the
 * limits on purpose, with very deep trees, tens of thousands of sessions and entities that must
 * not be expanded.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <thread>

#include "tests/externals/ExternalTesting.h"
#include "tests/externals/ListTesting.h"
#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace externals::testing {
namespace {

// Counts on from 2 without a gap, so NodeList is 17; a new name belongs at the end, or it
// renumbers the commands behind it.
enum Command : int16_t {
    SetErrorHandlerMenu = 2,
    GetAttributes,
    NewString,
    Close,
    Traverse,
    AddTable,
    GetGroups,
    GetGroupItems,
    GetItem,
    NewFile,
    NewUrl,
    GetProperties,
    Append,
    SaveToFile,
    SaveToString,
    NodeList,
};

constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

/// Runs `work` as the runtime's thread on a stack far smaller than the main thread's, where a walk that takes stack
/// for each level of a deep tree fails.
void onSmallStack(const std::function<void()>& work) {
    // 1 MiB. A walk using even 40 bytes of stack per level would exceed it at 30,000 levels.
    constexpr size_t kStackBytes = 1 << 20;
    // A lambda without captures converts to the plain function pointer that pthread_create needs;
    // the work therefore travels through the void pointer.
    const auto entry = [](void* job) -> void* {
        // The worker has to register itself as the runtime's thread before it runs anything; the
        // caller takes the role back after the join.
        pardo::interop::setRuntimeThread(std::this_thread::get_id());
        (*static_cast<const std::function<void()>*>(job))();
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackBytes);
    pthread_t thread{};
    // The const_cast only gets the pointer through the void* parameter, and entry casts it back to
    // const. The pointer stays valid because this function does not return before the thread has
    // ended.
    const int started = pthread_create(&thread, &attributes, entry, const_cast<std::function<void()>*>(&work));
    pthread_attr_destroy(&attributes);
    // Leaves before the join if no thread was started; the runtime's thread has not been changed
    // at that point.
    ASSERT_EQ(started, 0);
    pthread_join(thread, nullptr);
    pardo::interop::setRuntimeThread(std::this_thread::get_id());
}

class Domlink : public ListExternalTest {
protected:
    Domlink() : ListExternalTest(test::installedPath("external/domlink.so")) {}

    // With type 0 the text is the name of the root element of a new document, with type 1 it is
    // XML to be parsed. std::stoi throws if the variable holds no number, so tests that expect a
    // refusal run the command directly.
    int newString(int type, const std::string& xml) {
        run(NewString, {number(type), text(xml), text("0"), out("session")});
        return std::stoi(variable("session"));
    }
    int newFile(const std::string& path) {
        run(NewFile, {text(path), out("session")});
        return std::stoi(variable("session"));
    }
    // Node 0 stands for the document, so the whole tree is saved.
    std::string saved(int session) {
        run(SaveToString, {number(session), number(0), out("xml")});
        return variable("xml");
    }
    // Returns the five node numbers in the order of the out parameters, as texts. The tests rely
    // on the first as the parent and the fourth as a child to descend to; "0" stands for none.
    std::vector<std::string> traverse(int session, int node) {
        run(Traverse, {number(session), number(node), out("p"), out("n"), out("v"), out("f"), out("l")});
        return {variable("p"), variable("n"), variable("v"), variable("f"), variable("l")};
    }
    // Returns name, value and type of a node in that order, so index 1 is the text of a text node.
    std::vector<std::string> properties(int session, int node) {
        run(GetProperties, {number(session), number(node), out("name"), out("value"), out("type")});
        return {variable("name"), variable("value"), variable("type")};
    }
    pardo::ListValue& list(const std::string& name, const Rows& rows, const std::vector<std::string>& columns) {
        return fillList(name, rows, columns);
    }

    test::TempDir folder;
};

// Session numbers are never reused while the process lives, so each test counts from the first session it makes.

TEST_F(Domlink, MakesADocumentAndAppendsElementsToIt) {
    // The document is node 0 and its root element node 1. A later node gets the next free number
    // when a command first hands it out.
    const int session = newString(0, "root");
    expectSuccess();
    EXPECT_EQ(saved(session), std::string(kDeclaration) + "<root></root>");
    EXPECT_EQ(traverse(session, 1), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
    EXPECT_EQ(properties(session, 0), (std::vector<std::string>{"#document", "", "DOCUMENT_NODE"}));
    EXPECT_EQ(properties(session, 1), (std::vector<std::string>{"root", "", "ELEMENT_NODE"}));

    list("attributes", {{"a", "1"}, {"b", "2"}}, {"name", "value"});
    run(Append, {number(session), number(1), number(0), text("item"), text("x"), runtime.passVariable("attributes"),
                 out("node")});
    expectSuccess();
    EXPECT_EQ(variable("node"), "2");
    EXPECT_EQ(saved(session), std::string(kDeclaration) + "<root><item a = \"1\" b = \"2\">x</item></root>");
    EXPECT_EQ(traverse(session, 1), (std::vector<std::string>{"0", "0", "0", "2", "2"}));
    // The text x was not numbered when the item was appended; asking for the children of node 2
    // gives it number 3.
    EXPECT_EQ(traverse(session, 2), (std::vector<std::string>{"1", "0", "0", "3", "3"}));
    EXPECT_EQ(properties(session, 3), (std::vector<std::string>{"#text", "x", "TEXT_NODE"}));

    runtime.list("found", {"name", "value"});
    run(GetAttributes, {number(session), number(2), runtime.passVariable("found")});
    // The second call is there to show that rows are added to the list and not replaced, so both
    // attributes appear twice.
    run(GetAttributes, {number(session), number(2), runtime.passVariable("found")});
    EXPECT_EQ(rowsOf("found"), (Rows{{"a", "1"}, {"b", "2"}, {"a", "1"}, {"b", "2"}}));

    // The blank makes this an invalid element name.
    run(Append, {number(session), number(1), number(0), text("bad tag"), text(""), text(""), out("node")});
    expectError(15, "XML DOM Exception [5]: INVALID CHARACTER");
    // Numbers up to 3 have been handed out by now, so 9 belongs to no node.
    run(GetProperties, {number(session), number(9), out("name"), out("value"), out("type")});
    expectError(123, "Invalid Node ID");
}

TEST_F(Domlink, NumbersSessionsOnceAndRefusesClosedOnes) {
    const int first = newString(0, "a");
    EXPECT_EQ(newString(0, "b"), first + 1);
    run(Close, {number(first)});
    expectSuccess();
    // Closing the first session does not free its number: the next one is first + 2.
    EXPECT_EQ(newString(0, "c"), first + 2);
    run(Close, {number(first)});
    expectError(123, "Session not open.");
    // first + 3 has not been given out yet and is out of range, whereas the closed number above
    // was valid once and has a message of its own.
    run(Close, {number(first + 3)});
    expectError(123, "Session ID out of range.");
    run(Close, {number(-1)});
    expectError(123, "Session ID out of range.");
    run(Close, {});
    EXPECT_EQ(errorCode(), 1);
}

TEST_F(Domlink, KeepsWorkingOverFortyThousandSessions) {
    // More sessions than a signed 16-bit number can count, whose limit is 32,767.
    constexpr int kSessions = 40'000;
    const int first = newString(0, "r");
    run(Close, {number(first)});
    for (int n = first + 1; n < first + kSessions; ++n) {
        run(NewString, {number(0), text("r"), text("0"), out("session")});
        // Asserts instead of expecting, so that the first wrong number ends the test and does not
        // produce thousands of messages.
        ASSERT_EQ(variable("session"), std::to_string(n));
        run(Close, {number(n)});
        ASSERT_EQ(errorCode(), 0) << n;
    }
    // The loop ends with number first + 39,999, so the next session must be first + 40,000.
    const int last = first + kSessions;
    EXPECT_EQ(newString(0, "last"), last);
    EXPECT_EQ(saved(last), std::string(kDeclaration) + "<last></last>");
}

TEST_F(Domlink, SavesEscapedTextThatReadsAsTheSameElements) {
    const std::string original = folder.path() / "original.xml";
    // Holds constructs that a saver could lose or write wrongly: nested entities, escaped
    // characters in attributes, comments, a processing instruction, CDATA, non-ASCII letters and
    // an empty element.
    test::writeFile(original,
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE shop [<!ENTITY owner \"Ma &amp; Pa\"><!ENTITY nested \"&owner; &lt;&owner;&gt;\">]>\n"
                    "<!-- before the root -->\n"
                    "<shop name=\"a &amp; b &lt; c &quot;d&quot;\" city=\"K\xC3\xB6ln\">"
                    "<item>&nested;</item><?note keep?><!-- inside -->"
                    "<code><![CDATA[if (a < b && c > d) \"quote\"]]></code>"
                    "<text>gr\xC3\xBC\xC3\x9F \xE2\x82\xAC</text><empty/></shop>\n");
    const int session = newFile(original);
    expectSuccess();
    // The document type takes number 1 here, so the root element is not node 1 in a document that
    // has one.
    EXPECT_EQ(properties(session, 1)[2], "DOCUMENT_TYPE_NODE");
    const std::string copy = folder.path() / "copy.xml";
    run(SaveToFile, {number(session), number(0), text(copy)});
    expectSuccess();
    const std::string content = test::readFile(copy);
    EXPECT_TRUE(content.starts_with(kDeclaration)) << content;
    EXPECT_EQ(content.find('\r'), std::string::npos);
    // The copy need not match byte by byte, since for example attributes are written with blanks
    // around the equals sign. A script compares the two files instead and must print "same".
    const test::Outcome compared = test::run({{"python3", SAME_ELEMENTS_SCRIPT, original, copy}});
    EXPECT_EQ(compared.output, "same\n") << compared.errors;
}

TEST_F(Domlink, KeepsLineBreaksAndTabsOfAttributesAndTextAcrossSaving) {
    // An XML parser turns raw tabs and line breaks in an attribute into blanks, and a raw carriage
    // return in text into a line feed. These values come back unchanged only if saving writes such
    // characters as references.
    const std::string value = "one\ttwo\nthree\rfour";
    const std::string content = "line\r\nnext\n";
    const int original = newString(0, "root");
    list("attributes", {{"a", value}}, {"name", "value"});
    run(Append, {number(original), number(1), number(0), text("item"), text(content),
                 runtime.passVariable("attributes"), out("node")});
    expectSuccess();
    const int copy = newString(1, saved(original));
    expectSuccess();
    // Looks up the number of the item through the root's children, since the copy hands out its
    // own node numbers.
    const std::string item = traverse(copy, 1)[3];
    runtime.list("found", {"name", "value"});
    run(GetAttributes, {number(copy), text(item), runtime.passVariable("found")});
    EXPECT_EQ(rowsOf("found"), (Rows{{"a", value}}));
    // Goes from the item to its text child and compares that node's value.
    EXPECT_EQ(properties(copy, std::stoi(traverse(copy, std::stoi(item))[3]))[1], content);
}

TEST_F(Domlink, RefusesExternalEntitiesAndRunawayExpansion) {
    const std::string secret = folder.path() / "secret.txt";
    test::writeFile(secret, "SECRET");
    // Each entity consists of ten references to the one before it, so a30 would expand to 10 to
    // the power of 30 copies of "ha". The parser has to give up long before that.
    std::string laughs = "<!DOCTYPE b [<!ENTITY a0 \"ha\">";
    for (int n = 1; n <= 30; ++n) {
        laughs += "<!ENTITY a" + std::to_string(n) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&a" + std::to_string(n - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><b>&a30;</b>";
    // The file is referred to by a file URL, by a plain path and through a parameter entity; the
    // last two documents are the runaway expansion and a plain syntax error.
    const std::string documents[] = {
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"file://" + secret + "\">]><r>&s;</r>",
        "<!DOCTYPE r [<!ENTITY s SYSTEM \"" + secret + "\">]><r>&s;</r>",
        "<!DOCTYPE r [<!ENTITY % s SYSTEM \"file://" + secret + "\"> %s;]><r>x</r>",
        laughs,
        "<r><open></r>",
    };
    for (const std::string& document : documents) {
        run(NewString, {number(1), text(document), text("0"), out("session")});
        EXPECT_EQ(errorCode(), 125) << document.substr(0, 60);
        EXPECT_EQ(errorText().find("SECRET"), std::string::npos);
        // A refused document still leaves a value in the session variable, but no tree behind it.
        // The value is passed on as it stands, without turning it into a number.
        run(SaveToString, {text(variable("session")), number(0), out("xml")});
        EXPECT_EQ(errorText(), "No tree available.");
    }
    run(NewString, {number(1), text("<r><open></r>"), text("0"), out("session")});
    EXPECT_NE(errorText().find("Line 1, column"), std::string::npos) << errorText();
    // An external DTD is not read: the document stands without it.
    const int session = newString(1, "<!DOCTYPE r SYSTEM \"file://" + secret + "\"><r>x</r>");
    expectSuccess();
    // The document type is not written when the document is saved.
    EXPECT_EQ(saved(session), std::string(kDeclaration) + "<r>x</r>");
}

TEST_F(Domlink, KeepsTablesInTheDocumentAcrossSaving) {
    const int session = newString(0, "store");
    list("table", {{"a", "1"}, {"b", ""}}, {"name", "value"});
    run(AddTable, {number(session), text("g"), text("i"), runtime.passVariable("table")});
    expectSuccess();
    // With an empty item name the rows are stored as items of their own, named by their first
    // column. Together with the call above, the group then holds i, a and b.
    run(AddTable, {number(session), text("g"), text(""), runtime.passVariable("table")});
    const std::string file = folder.path() / "store.xml";
    run(SaveToFile, {number(session), number(0), text(file)});
    const int reread = newFile(file);
    expectSuccess();
    // On Linux /dev/full can be opened but refuses the data with a full-disk error, so this
    // reaches the failure of the write itself.
    run(SaveToFile, {number(session), number(0), text("/dev/full")});
    EXPECT_EQ(errorCode(), 123);
    EXPECT_NE(errorText().find("Unable to write file."), std::string::npos) << errorText();

    // Runs the same reads on the document in memory and on the one read back from the file, with
    // separate list names for each.
    for (const int from : {session, reread}) {
        const std::string suffix = std::to_string(from);
        runtime.list("groups" + suffix, {"name"});
        run(GetGroups, {number(from), runtime.passVariable("groups" + suffix)});
        EXPECT_EQ(rowsOf("groups" + suffix), (Rows{{"g"}}));
        runtime.list("items" + suffix, {"name"});
        run(GetGroupItems, {number(from), text("g"), runtime.passVariable("items" + suffix)});
        EXPECT_EQ(rowsOf("items" + suffix), (Rows{{"i"}, {"a"}, {"b"}}));
        runtime.list("item" + suffix, {"name", "value"});
        run(GetItem, {number(from), text("g"), text("i"), runtime.passVariable("item" + suffix)});
        // Repeated to show that the rows are added to those of the first call.
        run(GetItem, {number(from), text("g"), text("i"), runtime.passVariable("item" + suffix)});
        EXPECT_EQ(rowsOf("item" + suffix), (Rows{{"a", "1"}, {"b", ""}, {"a", "1"}, {"b", ""}}));
        runtime.list("row" + suffix, {"name", "value"});
        // There is no group h, yet the item a is found by its own name; an item name that does not
        // exist is what gives the error further down.
        run(GetItem, {number(from), text("h"), text("a"), runtime.passVariable("row" + suffix)});
        EXPECT_EQ(rowsOf("row" + suffix), (Rows{{"a", "1"}}));
    }
    run(GetItem, {number(session), text("g"), text("nowhere"), runtime.passVariable("row")});
    expectError(123, "Item not found.");
    run(GetGroupItems, {number(session), text("nowhere"), runtime.passVariable("row")});
    expectError(123, "Group not found.");
    // Column names become element names in the stored table, so a blank in one is refused.
    list("bad", {{"x"}}, {"bad name"});
    run(AddTable, {number(session), text("g2"), text("i2"), runtime.passVariable("bad")});
    expectError(15, "XML DOM Exception [5]: INVALID CHARACTER");
}

TEST_F(Domlink, ReadsItemsOfAnIndentedFile) {
    const std::string file = folder.path() / "indented.xml";
    // The line breaks and indentation between the elements must not show up as data, while the
    // blanks inside a value stay: " 1 " is kept, and the empty element gives an empty text.
    test::writeFile(file,
                    "<store>\n  <g>\n    <i>\n      <TR>\n        <name>a</name>\n        <value> 1 </value>\n"
                    "      </TR>\n      <TR>\n        <name>b</name>\n        <value/>\n      </TR>\n    </i>\n"
                    "  </g>\n</store>\n");
    const int session = newFile(file);
    runtime.list("item", {"name", "value"});
    run(GetItem, {number(session), text("g"), text("i"), runtime.passVariable("item")});
    expectSuccess();
    EXPECT_EQ(rowsOf("item"), (Rows{{"a", " 1 "}, {"b", ""}}));
}

TEST_F(Domlink, WalksDeepTreesWithoutTakingStackPerLevel) {
    constexpr int kDepth = 30'000;
    constexpr int kListedDepth = 500;  // the most that a text may nest
    onSmallStack([&] {
        const int session = newString(0, "root");
        // Appends each element below the one made just before, which gives a single chain. The
        // numbers rise by exactly one because the text x of an element takes no number here.
        for (int node = 1; node <= kDepth; ++node) {
            run(Append, {number(session), number(node), number(0), text("n"), text("x"), text(""), out("node")});
            // A failed assertion leaves only the lambda, so onSmallStack still joins the thread
            // and restores the runtime's thread.
            ASSERT_EQ(variable("node"), std::to_string(node + 1));
        }
        std::string expected = std::string(kDeclaration) + "<root>";
        for (int level = 0; level < kDepth; ++level) expected += "<n>x";
        for (int level = 0; level < kDepth; ++level) expected += "</n>";
        EXPECT_EQ(saved(session), expected + "</root>");
        // Releasing the deep tree must also work on the small stack, so the session is closed here
        // and not left open.
        run(Close, {number(session)});
        expectSuccess();

        std::string nested;
        // Opens 500 elements inside one another, then closes them one by one and puts an empty
        // sibling after each but the outermost. That makes 500 + 499 = 999 elements.
        for (int level = 0; level < kListedDepth; ++level) nested += "<e>";
        for (int level = 1; level < kListedDepth; ++level) nested += "</e><e/>";
        runtime.list("nodes", {"number", "parent", "name", "text"});
        runtime.list("attributes", {"number", "name", "value"});
        run(NodeList, {text(nested + "</e>"), runtime.passVariable("nodes"), runtime.passVariable("attributes")});
        expectSuccess();
        const Rows nodes = rowsOf("nodes");
        ASSERT_EQ(nodes.size(), 2U * kListedDepth - 1);
        // Elements are numbered in the order in which they open: the innermost is 500 with parent
        // 499, and the last sibling is 999, directly below the root.
        EXPECT_EQ(nodes[kListedDepth - 1], (std::vector<std::string>{"500", "499", "e", ""}));
        EXPECT_EQ(nodes.back(), (std::vector<std::string>{"999", "1", "e", ""}));
    });
}

TEST_F(Domlink, ListsTheElementsAndAttributesOfAText) {
    runtime.list("nodes", {"number", "parent", "name", "text"});
    runtime.list("attributes", {"number", "name", "value"});
    const std::string xml = "<!-- first --><a x=\"1\"> hello <b>world</b>tail<c><!--c--> later</c></a>";
    run(NodeList, {text(xml), runtime.passVariable("nodes"), runtime.passVariable("attributes")});
    expectSuccess();
    // The text is what comes before an element's first child, trimmed: a gets "hello" but not
    // "tail", and c gets nothing because a comment stands before its text.
    EXPECT_EQ(rowsOf("nodes"), (Rows{{"1", "0", "a", "hello"}, {"2", "1", "b", "world"}, {"3", "1", "c", ""}}));
    run(NodeList, {text(xml), runtime.passVariable("nodes"), runtime.passVariable("attributes")});
    // The numbering starts again at 1 for each call while the rows are added, so the one attribute
    // is listed twice with the same number.
    EXPECT_EQ(rowsOf("attributes"), (Rows{{"1", "x", "1"}, {"1", "x", "1"}}));
    run(NodeList, {text("<a>"), runtime.passVariable("nodes"), runtime.passVariable("attributes")});
    EXPECT_EQ(errorCode(), 125);
    // The list for the attributes is missing, which counts as a parameter error and not as a parse
    // error.
    run(NodeList, {text("<a/>"), runtime.passVariable("nodes")});
    EXPECT_EQ(errorCode(), 1);
}

}  // namespace
}  // namespace externals::testing
