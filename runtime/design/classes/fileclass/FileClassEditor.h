#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

class ComboField;
class DefinitionLinesField;

/// The controls of template 305.
namespace file_class_control {
constexpr int32_t kName = 3;
constexpr int32_t kType = 4;
constexpr int32_t kLength = 5;
constexpr int32_t kSubtype = 6;
constexpr int32_t kDescription = 7;
constexpr int32_t kFieldList = 10;
constexpr int32_t kOptionClear = 12;
constexpr int32_t kOptionSet = 13;
constexpr int32_t kSecondOption = 14;
constexpr int32_t kIndexed = 15;
constexpr int32_t kModeButton = 16;
constexpr int32_t kIndexList = 17;
constexpr int32_t kDivider = 18;
constexpr int32_t kIndexName = 19;
constexpr int32_t kIndexFields = 20;
constexpr int32_t kKeyLength = 21;
constexpr int32_t kIndexFlag = 22;
constexpr int32_t kComponentFlag = 23;
constexpr int32_t kMask = 24;
constexpr int32_t kFirstLabel = 901;
constexpr int32_t kSecondLabel = 902;
constexpr int32_t kDescriptionLabel = 903;
constexpr int32_t kSubtypeLabel = 904;
constexpr int32_t kKeyLengthLabel = 905;
}  // namespace file_class_control

/// The commands of the editor's menu, after 2300 is taken off the item's number.
namespace file_class_command {
constexpr int32_t kSave = 2;
constexpr int32_t kRevert = 3;
constexpr int32_t kLinkedClasses = 4;
constexpr int32_t kMode = 5;
constexpr int32_t kRecordCount = 6;
constexpr int32_t kMaintenance = 7;
constexpr int32_t kPrint = 10;
constexpr int32_t kNextField = 11;
constexpr int32_t kNewIndex = 12;
constexpr int32_t kClassMask = 13;
/// Menu items are numbered from here.
constexpr int32_t kItemBase = 2300;
}  // namespace file_class_command

/// Window 300: the fields and indexes of one file class. The field list shows the 400 definition slots, the index
/// list every index; below them the properties of the current field, or in index mode of the current index. Every
/// change goes into the class's definition list at once, through a `ClassDefinitions` view opened for that one
/// operation, so that nothing is cached between events; saving with the write flag tells the library, which writes
/// the class. Closing saves, and with the design preference for data-file checks on, posts the check of the class's
/// records in the open data file.
class FileClassEditor final : public BuiltInWindow, public ClassOwner, public ClassNameShown {
public:
    static constexpr int32_t kWindowId = 300;
    static constexpr int kOpenCode = 300;
    static constexpr int kSlotCount = ClassDefinitions::kMaxNumber;

    FileClassEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number, int line);
    ~FileClassEditor() override;

    /// The open editor of the class, or null.
    static FileClassEditor* findFor(const Library& library, ClassNumber number);

    ClassNumber classNumber() const { return m_class; }
    int currentDefinition() const { return m_current; }
    bool inFieldMode() const { return m_fieldMode; }
    /// The index being edited in index mode when no definition is current.
    int currentIndexLine() const;
    /// A fresh view of the class's definitions, its current definition the editor's.
    std::unique_ptr<ClassDefinitions> definitions() const;

    /// Drops what the data client holds of the class, then stores the definitions; with `write` the library writes
    /// them, with `check` the data file's records of the class are checked against them.
    void save(bool write, bool check);
    /// Brings the open data files in line with the written class; the working message shows how far they are.
    DataFileError followInDataFiles();
    void runCommand(int32_t command);
    void selectLine(int line);
    /// The line of a definition (or of an index) is drawn again.
    void redrawFieldLine(int line);
    void refillLists();

    void doCommand(int32_t command, int32_t first, int32_t second) override;
    void notify(int32_t code, int32_t a, int32_t b) override;
    void windowClosing() override;
    void resize(int width, int height) override;
    void minimumSize(int& width, int& height) const override;
    void storePendingChanges(Library& /*library*/, ClassNumber /*number*/) override {}
    void showClassName() override;

    /// Notifications that the editor acts on.
    static constexpr int32_t kRefillNotice = 1;
    static constexpr int32_t kSaveNotice = 9;
    static constexpr int32_t kMenuNotice = 21;
    static constexpr int32_t kUpperCaseNotice = 25;
    static constexpr int32_t kRevertNotice = 27;

protected:
    void build() override;
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    void updateControls() override;
    /// What was typed into the field counts once a click leaves it, as once Tab does.
    bool fieldLeftByClick(int32_t field) override;
    void activationChanged(bool active) override;
    std::unique_ptr<ScreenObject> makePlaceholderField(const PlaceholderRow& placeholder,
                                                       const ScreenRect& rect) override;

private:
    // Showing.
    void showDefinition();
    void showFieldProperties(ClassDefinitions& definitions);
    void showTypeControls(int16_t typeChoice, bool national);
    void showOptions(ClassDefinitions& definitions);
    void measureNameColumn();
    void fillIndexList();
    void setFieldMode(bool on);

    // Storing; each answers whether the focus may leave the field.
    bool storeName();
    bool storeType();
    bool storeLength();
    bool storeDescription();
    /// Whether the name stands for a variable or a field outside this class.
    bool nameUsedOutside(std::string_view name) const;
    void storeOptions();
    /// Applies the field left after a change; false keeps the focus in it.
    bool applyField(int32_t control);
    /// The control becomes the current field. Until the editor has been activated it is only recorded as the
    /// window's: the activation then puts the focus there, and a focus taken before it would keep the editor from
    /// hearing of its activation, which puts its menu on the bar.
    void keepFocusIn(int32_t control);

    // The index side.
    /// The index whose properties show: the current field's own index, else the index list's current line.
    int shownIndex(ClassDefinitions& definitions) const;
    void showIndexProperties(ClassDefinitions& definitions);
    void showKeyLength(ClassDefinitions& definitions);
    void indexLineClicked();
    void modeButtonClicked();
    void newIndex();
    bool storeIndexName();
    bool storeIndexFields();
    bool storeKeyLength();
    void storeIndexFlag();
    void storeComponentFlag();
    /// The indexed check box was clicked or left; false when the user refused to take the field out of other
    /// indexes.
    bool storeIndexed();
    /// Takes an indexed field out of the other indexes (after asking) and deletes its own index; false when the
    /// user said no.
    bool dropOwnIndex(ClassDefinitions& definitions);

    void dragDivider(int by);
    void installMenu(bool on);
    void revert();
    void printClass();

    DefinitionLinesField* fieldList() const;
    DefinitionLinesField* indexList() const;
    ComboField* combo(int32_t id) const;
    bool upperCaseNames() const;
    bool uniqueFieldNames() const;
    std::string fieldLineText(int32_t line) const;
    std::string indexLineText(int32_t line) const;

    ClassNumber m_class;
    int m_openLine;
    int m_current = 0;
    bool m_fieldMode = true;
    int16_t m_typeChoice = 1;
    int16_t m_subtypeChoice = 0;
    /// In digit widths of the list's font.
    int m_nameColumn = 0;
    int m_minWidth = 0;
    int m_minHeight = 0;
    bool m_released = false;
    MenuRef m_menu;
};

/// Opens the editor of a file class, or brings the open one to the front; a locked class gives message 1551.
void openFileClassEditor(Library& library, ClassNumber number, int line);

}  // namespace pardo
