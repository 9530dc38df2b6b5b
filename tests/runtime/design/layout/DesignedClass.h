#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "LayoutFixture.h"
#include "runtime/programs/pardolib/LibraryText.h"
#include "runtime/shell/events/UiEvent.h"
#include "tests/support/Files.h"

namespace pardo::layout_test {

/// A class of a library text, designed in its layout view by scripted input and saved, whose library must then dump
/// as the text of the same name in examples/design, written by hand.
class DesignedClassMatchesText : public LayoutFixture {
protected:
    /// Opens the class of the text in its view of type `View`.
    template <class View>
    View* design(const char* text, std::string_view className) {
        open(text, className, View::kOpenCode);
        return View::findFor(library, designed);
    }

    std::string dumped() { return library_text::dump(library); }

    static std::string expected(std::string_view name) {
        std::ifstream file(test::sourcePath(std::string("examples/design/") + std::string(name)), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    /// Runs a step of the design, checks that the Edit menu's undo gives the library as it was before it, and runs
    /// the step again.
    void undoable(const std::string& what, const std::function<void()>& step) {
        const std::string before = dumped();
        step();
        const std::string after = dumped();
        EXPECT_NE(after, before) << what << " changed nothing";
        editEvent(kUiUndo);
        EXPECT_EQ(dumped(), before) << "undo after " << what;
        step();
        EXPECT_EQ(dumped(), after) << what << " done again";
    }
};

}  // namespace pardo::layout_test
