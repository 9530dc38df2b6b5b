#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/methods/scope/ListAccess.h"

namespace pardo {

class MethodCode;
class MethodEditBuffer;

/// The description of a class's toolbar, as the toolbar manager reads it.
struct ToolbarHeader {
    int16_t dock = 1;
    std::string title;
    bool floatable = false;
    bool tooltips = false;
};

/// One control of a toolbar: the nine columns of a toolbar item.
struct ToolbarButton {
    int32_t first = 0;
    int32_t second = 0;
    std::string texts[3];
    int32_t flags = 0;  ///< bits 1, 2 and 4
    int32_t number = 0;
    std::string text8;
    std::string text9;

    bool operator==(const ToolbarButton&) const = default;
};

/// The methods of a class and its class variables, without their column layout: column 5 of the class data is the
/// method list, one row per method (name, number, code, local variables, a word of the editors), and column 6 the
/// class variables. A current method is selected by its index, 0 to 500; -1 selects none. Reads without a current
/// method, or without class data, give empty results, and writes do nothing.
class MethodList : public ListAccess {
public:
    static constexpr int kMaxIndex = 500;
    static constexpr int kNoMethod = -1;
    /// The method store refuses longer code.
    static constexpr size_t kMaxCodeBytes = 30000;
    static constexpr int16_t kCodeTooLong = 2864;

    MethodList(Library& library, ClassNumber number, DataFileError* error = nullptr);
    MethodList(std::shared_ptr<RowValue> classData, Library* context);

    /// Whether both lists are of the same class data and have the same method selected.
    bool samePosition(const MethodList& other) const {
        return library() == other.library() && classNumber() == other.classNumber() && row() == other.row() &&
               m_current == other.m_current;
    }

    /// Grows the list to reach the index; an index outside 0 to 500 selects none.
    void selectRow(int index);
    int currentIndex() const { return m_current; }
    int rowCount() const;

    /// The stored form of the name, and the name as text.
    std::string getRowName();
    std::string getRowNameText();
    void setRowName(std::string_view name);
    /// Selects the first method whose name, without case, is this one. A method without a name answers to "P" and
    /// its index. Not found: none is selected.
    bool findRowByName(std::string_view name);
    /// The same over the stored names, without selecting; -1 when none has it.
    int findRowByStoredName(std::string_view stored);

    int32_t methodNumber();
    /// The editors' word.
    int32_t rowValue();
    void setRowValue(int32_t value);

    /// The current method's code; one reserved byte for a method without code. Valid until the list changes.
    Bytes codeBytes();
    DefinitionList localVariables();
    /// Replaces the current method's local-variable definitions; its code stays.
    void setLocalVariables(const DefinitionList& locals);
    /// Writes number, code and local variables (none when `locals` is null) into the current method. Code over
    /// 30000 bytes gives kCodeTooLong and writes nothing.
    [[nodiscard]] int16_t writeRowCode(int32_t number, Bytes code, const DefinitionList* locals);

    /// The current method into a method's code: number, name, code and, when asked, its local variables. With no
    /// current method the code is emptied.
    void readRowCode(MethodCode& code, bool withLocals);
    /// Method `index`; true when it has code.
    bool readCodeAt(int index, MethodCode& code);
    /// The same into an edit buffer, whose lines are then indexed and which counts as unchanged.
    void readIndexedCode(MethodEditBuffer& code, bool withLocals);
    [[nodiscard]] int16_t writeRowCode(const MethodCode& code, bool withLocals);
    /// The text of the method's description line, when its code begins with one.
    std::optional<CountedString> methodHeaderText();

    /// Rewrites the item references in the lines of every method through the map, and writes back what changed.
    ErrorCode remapItems(ItemNumberMap& map) override;
    /// Clears the changed marks of the class variables and of every method's local variables; with `notify` the
    /// library hears of it when one was set.
    void clearDefinitionMarks(bool notify);
    /// Drops the local variables that no line of a method uses, closing up the numbers of the others. While the
    /// working message is open the user may break it off between two methods.
    void renumberAllLocals();

    /// Inserts an empty method before the index, or grows the list to it, and selects it.
    void insertRow(int index);
    /// A negative target deletes the method; else it moves there.
    void moveRow(int index, int target);
    void swapRows(int a, int b);
    /// Drops methods from the end while both their name and their code are empty.
    void trimEmptyRows();

    // The toolbar description: a list in column 14 of dock position, title, floatable setting, number of controls,
    // the controls and the tooltips setting. Writing grows a shorter one to seven rows.

    /// A dock position of 0 reads as 1; the settings are on only for the value 1.
    ToolbarHeader readToolbarHeader();
    void setToolbarDock(int16_t dock);
    void setToolbarTitle(std::string_view title);
    void setToolbarFloatable(bool floatable);
    void setToolbarTooltips(bool tooltips);
    void setToolbarControlCount(int32_t count);
    /// 0 without a description.
    int32_t toolbarControlCount();
    /// Controls are numbered from 1; one that is not there reads as empty.
    ToolbarButton readToolbarButton(int button);
    /// The list of controls grows to the button.
    void writeToolbarButton(int button, const ToolbarButton& control);
    void deleteToolbarButton(int button);

    // The clipboard holds a method as method 0 of a class-data block of its own, with its class's variables.

    /// Packs the current method into such a block. 0, or the method store's error; kUnavailable without a current
    /// method.
    [[nodiscard]] int16_t packMethod(MemHandle& block);
    /// Takes a packed method into the current one: its class variables join this class's, its lines renumbered to
    /// the merged variables, and the current method takes its code and local variables; the record buffers of the
    /// class's and the library's variables are dropped so that they are read again. 0, or the method store's error.
    [[nodiscard]] int16_t unpackMethod(Bytes block);

    /// Puts the current method on the clipboard; `block` receives what went. 0, or the clipboard's error, also when
    /// no method is current.
    [[nodiscard]] int16_t copyToClipboard(MemHandle& block);
    /// Takes the method on the clipboard into `block`: its class variables join this class's, and the current method
    /// takes its code and local variables. 0, or the clipboard's error, when it holds no method.
    [[nodiscard]] int16_t pasteFromClipboard(MemHandle& block);

    /// Adds the other class's variables to this class's, rewrites the other's methods to the merged numbers, and
    /// gives both classes the merged list. `onClash` says what becomes of a name that both have.
    void mergeClassVariables(MethodList& other, DefinitionList::OnClash onClash);

private:
    enum Column { Name = 1, Number, Code, Locals, EditorWord };

    ListValue* methods(bool create);
    /// The toolbar description; grown to seven rows when it is made or written to.
    ListValue* toolbar(bool forWriting);
    ListValue* toolbarButtons(bool forWriting);
    void setToolbarRow(int row, Value value);
    /// The row of the current method, loaded for a change; null when there is none.
    ListValue* currentForChange();
    bool isEmptyMethod(int index);
    std::string storedNameAt(int index);
    std::string nameTextAt(int index);
    void changed(int column);
    /// Applies a change to the lines of every method that has code, writing back those it changed.
    void rewriteEveryMethod(const std::function<bool(MethodEditBuffer&, const ItemScope&)>& change, bool breakable);

    int m_current = kNoMethod;
};

}  // namespace pardo
