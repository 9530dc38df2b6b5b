/*
 * Checks how notation paths written as text become stored tokens, values, shown text and errors.
 * The fixture installs one NotationService as both the Notation and the ItemHooks service, and its
 * helpers build on one another: tokens() gives the stored form, which evaluate() and shown() feed
 * to the evaluator and the detokenizer. Other tests work on ItemRef and parseNotationPath()
 * directly, to see objects, error spans and lifetimes.
 */
#include <gtest/gtest.h>

#include <string>

#include "PathBytes.h"

#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/evaluation/ParameterEvaluation.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/names/MethodItemNames.h"
#include "runtime/notation/NotationService.h"
#include "runtime/notation/PathParser.h"
#include "runtime/notation/VariableItem.h"

namespace pardo::paths {
namespace {

using test::bytesOf;

/// Paths through the method engine's own tokenizer and evaluator, with the notation installed.
class PathText : public ::testing::Test {
protected:
    // The body runs after the members are built, so the services are installed before the contexts
    // start; the destructor stops the contexts before the services go.
    PathText() { startRecordContexts(); }
    ~PathText() override { stopRecordContexts(); }

    // A refused text fails the test without stopping it, and the caller goes on with whatever the
    // block holds. The text is copied because the block dies with the call.
    std::string tokens(std::string_view text) {
        MemHandle block;
        const Notation::TextError error = tokenizeParameter(scope, kindByte(ParameterKind::Calculation), text, block);
        EXPECT_EQ(error.code, ErrorCode::None) << text << " at " << error.start;
        return std::string(block.text());
    }
    std::string evaluate(std::string_view text) {
        const std::string stored = tokens(text);
        Value out;
        evaluateParameterOfKind(currentRecordContext(), scope, kindByte(ParameterKind::Calculation), asBytes(stored),
                                DataType::AsStored, 0, out);
        CountedString scratch;
        return std::string(out.peekText(scratch));
    }
    std::string shown(std::string_view text) {
        MemHandle block;
        detokenizeParameter(scope, kindByte(ParameterKind::Calculation), asBytes(tokens(text)), block);
        return std::string(block.text());
    }

    ItemScope scope;
    // names and service stand above the scopes that install them: members are destroyed in
    // reverse, so each scope ends while its object still lives.
    MethodItemNames names;
    Service<ItemNames>::Scope namesInstalled{names};
    NotationService service;
    Service<Notation>::Scope notationInstalled{service};
    Service<ItemHooks>::Scope hooksInstalled{service};
};

TEST_F(PathText, PropertiesOfTheRootAnswerThroughTheChain) {
    const struct {
        std::string path;
        std::string value;
    } cases[] = {
        {"$root.$name", "$root"},
        {"$root.$libs.$name", "$libs"},
        {"$ROOT.$LIBS.$NAME", "$libs"},
        {"$root.$libs.$desc", "The open libraries"},
        {"$root.$libs.$fullname", "$root.$libs"},
        {"$root.$propcount", "58"},
    };
    for (const auto& [path, value] : cases) EXPECT_EQ(evaluate(path), value) << path;
}

TEST_F(PathText, StoredFormIsTheHandMadeBytes) {
    const std::string stored = tokens("$root.$libs");
    EXPECT_EQ(stored, bytesOf({126, 0, 2, 0x08, 60, 0x08, 68}));
    EXPECT_EQ(shown("$root.$libs"), "$root.$libs");

    // The doubled backticks let a name hold the dot that otherwise separates segments. They are
    // not stored, the name goes in as a.b, and showing the path puts them back.
    const std::string escaped = tokens("$root.``a.b``");
    EXPECT_EQ(escaped, bytesOf({126, 0, 2, 0x08, 60, 0x1C, 'a', '.', 'b'}));
    EXPECT_EQ(shown("$root.``a.b``"), "$root.``a.b``");
}

TEST_F(PathText, ImplicitRootIsWrittenButNotShown) {
    ItemRef path;
    ASSERT_EQ(path.fromName(scope, "$libs", true).code, ErrorCode::None);
    ASSERT_TRUE(path.liveObject());
    MemHandle stored;
    ASSERT_TRUE(path.appendTokens(stored));
    // These bytes differ from those of the written $root.$libs in the fourth alone, 0x48 for 0x08,
    // so the root is stored although the shown path starts at $libs.
    EXPECT_EQ(std::string(stored.text()), bytesOf({126, 0, 2, 0x48, 60, 0x08, 68}));
    EXPECT_EQ(path.liveObject()->pathText().view(), "$libs");

    ItemRef read;
    ASSERT_EQ(read.readTokens(scope, stored.bytes()), stored.size());
    ASSERT_TRUE(read.liveObject());
    EXPECT_TRUE(read.liveObject()->isSame(*path.liveObject()));
    EXPECT_EQ(read.liveObject()->pathText().view(), "$libs");
}

// Spans count from 0 and leave out their end: in $root.$nosuch the bad name begins behind the six
// characters of "$root." and ends at 13. An unclosed bracket gives an empty span at the end of the
// text, 12 to 12 for "$root.$name(".
TEST_F(PathText, ErrorsGiveTheirNumberSpanAndText) {
    const struct {
        std::string text;
        int code;
        size_t start;
        size_t end;
        std::string message;
    } cases[] = {
        {"$root.$nosuch", 834, 6, 13, "The object has no property of this name."},
        {"$root.``ab", 837, 6, 10, "An escaped name is not closed."},
        {"$root.$libs.12x", 806, 12, 15, "There is unexpected text behind the name."},
        {"$root.$name(", 809, 12, 12, "A bracket is not closed."},
        {"$root.$name()x", 830, 13, 13, "Only a separator or another argument list may follow the closing bracket."},
        {"$root.[1+", 831, 9, 9, "A calculation in square brackets is not closed."},
        {"nothing", 835, 0, 7, "This names no object."},
        {"nothing.here", 835, 0, 8, "This names no object."},
        // The argument counts that the method allows are put into the text; the span is the argument list.
        {"$root.$libs.$findname(1,2)", 101, 21, 26, "The method takes exactly this many arguments: 1."},
        {"$root.$libs.$add(1,2,3,4,5,6)", 101, 16, 29, "The method takes from 1 to 5 arguments."},
    };
    for (const auto& [text, code, start, end, message] : cases) {
        const ParsedPath parsed = parseNotationPath(nullptr, scope, text, 0, {});
        EXPECT_FALSE(parsed.last) << text;
        EXPECT_EQ(static_cast<int>(parsed.error.code), code) << text;
        EXPECT_EQ(parsed.error.start, start) << text;
        EXPECT_EQ(parsed.error.end, end) << text;
        // The message is asked for by number alone, so the argument counts come from the parse
        // just before: the two rows with 101 expect different texts.
        EXPECT_EQ(errorMessage(static_cast<int16_t>(code)), message) << text;
    }
    const ParsedPath one = parseNotationPath(nullptr, scope, "$root", 0, {.oneSegmentNeedsProperty = true});
    EXPECT_TRUE(one.last);
    const ParsedPath three = parseNotationPath(nullptr, scope, "x.y.z", 0, {});
    EXPECT_TRUE(three.last) << "three unresolved names are a path";
}

TEST_F(PathText, HoldersOfADestroyedItemSeeNothing) {
    ParsedPath parsed = parseNotationPath(nullptr, scope, "$root.$vars.$name", 0, {});
    ASSERT_TRUE(parsed.last);
    // middle is the $root.$vars part of the chain, which goes with parsed.last; after the reset
    // below the raw pointer must not be used.
    NotationItem* middle = parsed.last->parent();
    ASSERT_TRUE(middle);
    ItemRef borrowed;
    borrowed.setObject(scope, MaybeOwned<NotationObject>(*middle));
    ItemRef owned;
    // The clone is a chain of its own, so it outlives the reset, while borrowed refers to the item
    // itself and finds it gone.
    owned.setObject(scope, MaybeOwned<NotationObject>(middle->cloneChain()));
    parsed.last.reset();

    EXPECT_FALSE(borrowed.liveObject());
    Value value;
    service.getObjectValue(borrowed, value);
    EXPECT_EQ(value.type(), DataType::Character);
    service.getObjectValue(owned, value);
    ASSERT_TRUE(value.heldObject());
    EXPECT_EQ(value.heldObject()->pathText().view(), "$root.$vars");
}

TEST_F(PathText, APlainReferenceGetsAVariableItemThatWritesItselfPlainly) {
    constexpr int16_t kTypeCharacter = 31;
    const ItemRef constant(scope, item_group::kConstants, kTypeCharacter);
    const MaybeOwned<NotationObject> object = constant.objectFor();
    ASSERT_TRUE(object.get());
    EXPECT_EQ(object.get()->pathText().view(), "TypeCharacter");
    const std::optional<PlainItem> plain = object.get()->dataReference({true, true}, scope);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->group, item_group::kConstants);
    EXPECT_EQ(plain->item, kTypeCharacter);
    EXPECT_EQ(std::string(object.get()->objectPath().text()), bytesOf({0, 3, 0x48, 60, 0x48, 71, 0x0B, 31}));
}

TEST_F(PathText, UnresolvedNameRaisesTheRuntimeError) {
    // The runtime error is kept outside the fixture, so one left by an earlier test is cleared
    // first.
    setRuntimeError(0);
    // tokens() expects no error here, so the path is stored with its unresolved names, and first
    // is refused only when it is evaluated.
    EXPECT_EQ(evaluate("$root.first.second"), "");
    EXPECT_EQ(currentRuntimeError().number, 25207);
    EXPECT_EQ(currentRuntimeError().text,
              "The path $root.first.second cannot be followed at first: This names no object.");
}

}  // namespace
}  // namespace pardo::paths
