#pragma once

#include <cstdint>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class LibraryWindow;

/// Window 1310: asks for a new name for each selected class of the library window in turn, and renames (code 70),
/// duplicates (73) or copies it to another library (76). Cancel passes over a class; the prompt closes after the
/// last one.
class ClassNamePrompt final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1310;
    static constexpr int32_t kName = 1;
    static constexpr int32_t kWithReferences = 10;
    static constexpr int32_t kPrompt = 901;

    enum Code : int32_t { kRename = 70, kDuplicate = 73, kCopy = 76 };

    /// `checking` is the library in which the names are looked up: the copy's target, else the shown library.
    ClassNamePrompt(const BuiltInWindowRow& row, Library* library, LibraryWindow& owner, Code code, Library& checking,
                    std::vector<ClassNumber> classes);

    /// Null when the window cannot be made.
    static ClassNamePrompt* ask(LibraryWindow& owner, Code code, Library& checking);
    static ClassNamePrompt* shown();

    /// The class that is being named; 0 after the last.
    ClassNumber currentClass() const;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    /// The next class, or closing after the last.
    void advance();
    /// False when the name is refused and the class stays current.
    bool useName(const std::string& name);

    LibraryWindow& m_owner;
    Code m_code;
    Library& m_checking;
    std::vector<ClassNumber> m_classes;
    size_t m_next = 0;
};

/// Window 1320: the library's size in blocks, which may be made larger up to 65520 blocks.
class LibrarySizeWindow final : public BuiltInWindow {
public:
    static constexpr int32_t kWindowId = 1320;
    static constexpr int32_t kSize = 10;
    static constexpr int32_t kLargestSize = 65520;
    static constexpr int64_t kBlockBytes = 512;

    LibrarySizeWindow(const BuiltInWindowRow& row, Library* library);

    static LibrarySizeWindow* openFor(Library& library);

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;

private:
    int32_t currentSize() const;
};

}  // namespace pardo
