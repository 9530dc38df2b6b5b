#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/devtools/editor/EditorLinks.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/scope/MethodList.h"
#include "runtime/shell/events/EventQueue.h"

namespace pardo {
namespace {

using namespace editor_control;

/// A debugger that gives the marks it holds and notes what the editor hands back.
struct MarkingDebugger : EditorLinks {
    bool isDebuggerActive() const override { return true; }
    std::vector<MarginMark> marginMarks(const ClassRef& /*ref*/) override { return marks; }
    // The value stays fixed, so a 7 in what the editor hands back shows that it passed on the
    // counter it was given.
    int32_t marksChangeCounter() const override { return counter; }
    // The marks handed back replace the held ones, so the next marginMarks call answers with the
    // editor's result. The list in applied keeps each call, for tests that count them or look at
    // the last.
    void applyMarks(const ClassRef& /*ref*/, const EditedMarks& edited) override {
        applied.push_back(edited);
        marks = edited.marks;
    }
    bool marginMenu(MethodEditorWindow& /*window*/, const ClassRef& /*ref*/, MarkPosition position,
                    ScreenPoint /*press*/, bool /*shift*/) override {
        menus.push_back(position);
        return true;
    }
    std::vector<MarginMark> marks;
    int32_t counter = 7;
    std::vector<EditedMarks> applied;
    std::vector<MarkPosition> menus;
};

class EditorMarks : public editor_test::EditorFixture {
protected:
    EditorMarks() {
        editor = openEditor("Orders", 1);
        EXPECT_NE(editor, nullptr);
    }
    // Marks name a line by its offset in the buffer, not by its number, and the offset shifts when
    // lines are inserted before it. Ask again after each change; the answer holds for the method
    // the editor has open.
    int32_t offsetOf(int line) const { return static_cast<int32_t>(editor->edited().buffer().lineOffset(line)); }
    /// The debugger's marks given again, as it tells the editor when they change.
    void giveMarks(std::vector<MarginMark> marks) {
        // The marks have to be in place before the notification, because the editor takes them
        // from the debugger in answer to it.
        debugger.marks = std::move(marks);
        editor->notify(14, 0, 0);
    }

    editor_test::NotedAlerts alerts;
    Service<AlertPresenter>::Scope alertsScope{alerts};
    MarkingDebugger debugger;
    // Declared after debugger, so the scope ends before the object it refers to. Both are gone by
    // the time the base destructor closes the editor window.
    Service<EditorLinks>::Scope linked{debugger};
    MethodEditorWindow* editor = nullptr;
};

TEST_F(EditorMarks, AMarkMovesWithItsLineAndGoesBackWithTheLineTheEditorStandsOn) {
    giveMarks({{.flags = MarginMark::kBreakPoint, .method = 1, .lineOffset = offsetOf(2)},
               {.flags = MarginMark::kGoPoint, .method = 2, .lineOffset = 1}});
    // The buffer holds the open method's marks; the one for method 2 has to survive outside it
    // until the save.
    EXPECT_EQ(editor->edited().buffer().mark(2), static_cast<int16_t>(MarginMark::kBreakPoint));
    clickLine(*editor, kLineList, 1);
    ASSERT_TRUE(editor->runCommand(editor_command::kInsert));
    editor->save(false);

    ASSERT_FALSE(debugger.applied.empty());
    const EditedMarks& back = debugger.applied.back();
    EXPECT_EQ(back.changeCounter, 7);
    const MarginMark moved{.flags = MarginMark::kBreakPoint, .method = 1, .lineOffset = offsetOf(3)};
    EXPECT_EQ(std::ranges::count(back.marks, moved), 1) << "the break point is on its line, now the third";
    EXPECT_EQ(std::ranges::count(back.marks, MarginMark{.flags = MarginMark::kGoPoint, .method = 2, .lineOffset = 1}),
              1)
        << "another method's mark stays";
    // Together with the two counts above, this rules out a leftover break point at the old offset.
    EXPECT_EQ(back.marks.size(), 2U);
    EXPECT_EQ(back.selection, (MarkPosition{1, offsetOf(editor->currentLine())}));
}

TEST_F(EditorMarks, UndoGivesBackTheMarksOfItsCopy) {
    const MarginMark mark{.flags = MarginMark::kBreakPoint, .method = 1, .lineOffset = offsetOf(2)};
    giveMarks({mark});
    // The copy is taken after the marks are given and before the insertion, so it holds the break
    // point at its first offset.
    editor->takeUndoCopy();
    clickLine(*editor, kLineList, 1);
    ASSERT_TRUE(editor->runCommand(editor_command::kInsert));
    editor->save(false);
    // Proves that the insertion did move the mark, so that the equality below is the work of undo.
    ASSERT_NE(debugger.marks, std::vector<MarginMark>{mark});
    editor->undo();
    ASSERT_FALSE(debugger.applied.empty());
    EXPECT_EQ(debugger.applied.back().marks, std::vector<MarginMark>{mark});
    EXPECT_EQ(editor->edited().buffer().mark(2), static_cast<int16_t>(MarginMark::kBreakPoint));
}

TEST_F(EditorMarks, TheMarksOfMethodsBehindAnInsertedOrDeletedMethodMoveWithThem) {
    giveMarks({{.flags = MarginMark::kBreakPoint, .method = 2, .lineOffset = 1},
               {.flags = MarginMark::kOneShot, .method = 500, .lineOffset = 1}});
    clickLine(*editor, kMethodList, 2);  // method 1
    ASSERT_TRUE(editor->runCommand(editor_command::kInsert));
    // No save is needed here, as the command itself hands the marks back. The break point goes
    // from method 2 to 3, while 500 would become 501, beyond the last number. The deletion below
    // brings 3 back to 2 but does not revive the lost mark.
    EXPECT_EQ(debugger.marks,
              (std::vector<MarginMark>{{.flags = MarginMark::kBreakPoint, .method = 3, .lineOffset = 1}}))
        << "method 500 dropped off the end";
    alerts.answer = true;
    clickLine(*editor, kMethodList, 2);
    ASSERT_TRUE(editor->runCommand(editor_command::kDelete));
    EXPECT_EQ(debugger.marks,
              (std::vector<MarginMark>{{.flags = MarginMark::kBreakPoint, .method = 2, .lineOffset = 1}}));
}

TEST_F(EditorMarks, APositionFromTheDebuggerGoesBackWithTheMarks) {
    giveMarks({});
    debugger.applied.clear();
    editor->notify(15, 2, 1);
    ASSERT_EQ(debugger.applied.size(), 1U);
    EXPECT_EQ(debugger.applied.back().selection, (MarkPosition{2, 1})) << "an unchanged method keeps the position";

    clickLine(*editor, kLineList, 1);
    ASSERT_TRUE(editor->runCommand(editor_command::kInsert));
    // Cleared so that the count of 1 below covers this notification alone. The same position,
    // method 2 at offset 1, now meets an unsaved change in method 1, and the answer names method 1
    // instead.
    debugger.applied.clear();
    editor->notify(15, 2, 1);
    ASSERT_EQ(debugger.applied.size(), 1U);
    EXPECT_EQ(debugger.applied.back().selection.method, 1) << "a changed method is stored, with the editor's place";
}

TEST_F(EditorMarks, APressInTheMarginOpensTheDebuggersMenuForItsLine) {
    auto& lines = dynamic_cast<MethodLineList&>(field(*editor, kLineList));
    const ScreenRect shown = lines.visibleRect();
    const int middle = (shown.top + shown.bottom) / 2;
    EventSlot reply;
    constexpr int32_t kSecondRow = 1;
    lines.mouseAction(ScreenObject::kPressed, {shown.left + 3, middle}, 0, kSecondRow, KeyCode(), false, reply);
    EXPECT_EQ(debugger.menus, (std::vector<MarkPosition>{{1, offsetOf(2)}}));
    lines.mouseAction(ScreenObject::kPressed, {(shown.left + shown.right) / 2, middle}, 0, kSecondRow, KeyCode(), false,
                      reply);
    EXPECT_EQ(debugger.menus.size(), 1U) << "a press on the text is the list's";
    EXPECT_EQ(lines.currentLine(), 2);
}

TEST_F(EditorMarks, ANameDefinedWhileTheLibraryWantsUpperCaseNamesIsUpperCase) {
    struct UpperCase : ApplicationLayer {
        bool hasPreference(const Library* /*library*/, LibraryPreference preference) override {
            return on && preference == LibraryPreference::UpperCaseNames;
        }
        bool on = false;
    } application;
    const Service<ApplicationLayer>::Scope scope(application);
    application.on = true;
    // The editor opened before this layer was installed and switched on, so it has to be told to
    // look at the preference again.
    editor->notify(25, 0, 0);
    clickLine(*editor, kLineList, 4);
    ASSERT_TRUE(editor->typeAheadCommand("local variable"));
    editor->findChild(kFirstValue, false)->setText("item count", false);
    tell(*editor, {.category = 0, .eventNumber = WindowAction::kLeftForwardsCode, .item = kFirstValue});
    // The blank becomes an underscore as well. The 25 characters are 15 for the command with its
    // space and 10 for the name; what follows the name is not compared.
    EXPECT_EQ(shownLine(*editor, 4).substr(0, 25), "Local variable ITEM_COUNT");
}

TEST_F(EditorMarks, TheRunningInstanceStandsForItsMethodAndANewOneForItWhenItEnds) {
    const ClassNumber orders = classNumber("Orders");
    methodQueue().postBack(std::make_unique<MethodInstance>(&library, orders, 1));
    // The queue owns the instance, and this plain pointer is good until the queue is cleared.
    // Taking the first event relies on the queue having been empty.
    auto* running = static_cast<MethodInstance*>(methodQueue().first());
    // A variable that the running method gained: it becomes the method's, and one the editor defined is kept.
    DefinitionList live = *editor->edited().buffer().localDefinitions();
    live.setName(live.count() + 1, "gained");
    running->setLocalVariables(live);
    editor->notify(14, 0, 0);
    EXPECT_EQ(editor->methodInstance(), running);
    DefinitionList own = *editor->edited().buffer().localDefinitions();
    own.setName(own.count() + 1, "defined");
    (void)editor->edited().buffer().setLocalDefinitions(editor->edited().lineScope(),
                                                        std::make_unique<DefinitionList>(own), true);
    editor->save(false);
    MethodList methods(library, orders);
    methods.selectRow(1);
    MethodEditBuffer stored;
    // Reads the method back from the library into a separate buffer, so the check does not rest on
    // what the editor still holds in memory.
    methods.readIndexedCode(stored, true);
    ASSERT_NE(stored.localDefinitions(), nullptr);
    for (const char* name : {"step", "gained", "defined"})
        EXPECT_GT(stored.localDefinitions()->findByName(name, true), 0) << name;

    // The running instance goes with the queue, so running must not be used from here on.
    methodQueue().clear();
    MethodInstance* replacement = editor->methodInstance();
    ASSERT_NE(replacement, nullptr) << "the editor holds an instance of the method again";
    EXPECT_EQ(replacement->methodNumber(), 1);
    EXPECT_EQ(replacement->localVariables().count(), 0) << "not the running one";
    EXPECT_FALSE(methodQueue().containsEvent(*replacement));
    editor->selectMethod(2, 1);
    EXPECT_EQ(editor->methodInstance()->methodNumber(), 2);
}

TEST_F(EditorMarks, ALocalDefinedWhileTheMethodRunsKeepsItsLinesBesideTheRunningOnes) {
    const ClassNumber orders = classNumber("Orders");
    methodQueue().postBack(std::make_unique<MethodInstance>(&library, orders, 1));
    auto* running = static_cast<MethodInstance*>(methodQueue().first());
    running->setParameters({});  // as the run began
    DefinitionList live = *editor->edited().buffer().localDefinitions();
    live.setName(live.count() + 1, "gained");  // a local of the run that the editor lacks, number 2
    // This sets up a clash of numbers: the run has step as 1 and gained as 2, while the editor,
    // which lacks gained, will give its own new local number 2 as well.
    running->setLocalVariables(live);
    editor->notify(14, 0, 0);
    ASSERT_EQ(editor->methodInstance(), running);
    // The run stays where it stands: the editor is told what the user does without the queue running.
    const auto act = [&](EventDescription description) {
        using builtin_test::DescribedEvent;
        DescribedEvent event(description);
        EventSlot slot;
        editor->defaultEventAction(event, slot);
    };
    // The line is set directly and the click is only described to the editor, since a real click
    // would let the queue run and the method with it.
    field(*editor, kLineList).setCurrentLine(4);
    act(builtin_test::clickOn(kLineList));
    ASSERT_TRUE(editor->typeAheadCommand("local variable"));
    editor->findChild(kFirstValue, false)->setText("defined", false);  // number 2 among the editor's own
    act({.category = 0, .eventNumber = WindowAction::kLeftForwardsCode, .item = kFirstValue});
    ASSERT_TRUE(shownLine(*editor, 4).starts_with("Local variable defined")) << shownLine(*editor, 4);
    editor->save(false);
    ASSERT_EQ(editor->methodInstance(), running);
    // The save keeps gained at 2 and moves defined to a higher number. A line still holding 2
    // would now read as gained.
    EXPECT_TRUE(shownLine(*editor, 4).starts_with("Local variable defined")) << shownLine(*editor, 4);
    // The parameter area still holds the local for its line, under its new number.
    act(builtin_test::clickOn(kApply));
    EXPECT_TRUE(shownLine(*editor, 4).starts_with("Local variable defined")) << shownLine(*editor, 4);
    editor->save(false);

    MethodList methods(library, orders);
    methods.selectRow(1);
    MethodEditBuffer stored;
    methods.readIndexedCode(stored, true);
    ASSERT_NE(stored.localDefinitions(), nullptr);
    const DefinitionList& locals = *stored.localDefinitions();
    EXPECT_EQ(locals.findByName("gained", true), 2) << "the running instance's numbers hold";
    const int defined = locals.findByName("defined", true);
    EXPECT_GT(defined, 2);
    CommandLine line;
    stored.decodeLine(4, line);
    // Compares the number stored in the line, not the text shown, with the number the local has
    // after the two lists were joined.
    EXPECT_EQ(line.getValue({}).itemNumber(), defined) << "the line names the local it declares";
    // The instance is still waiting; it is taken out before the fixture runs the desk again to
    // close its windows.
    methodQueue().clear();
}

}  // namespace
}  // namespace pardo
