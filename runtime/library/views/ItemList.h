#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/desktop/drawing/Geometry.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/memory/BitSet.h"
#include "runtime/foundation/system/AttrValue.h"
#include "runtime/library/views/ItemColumns.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/methods/scope/MethodList.h"

namespace pardo {

class ListValue;

/// An item as a set of numbered attributes: its kind, geometry, data name and every yes/no option. describeItem()
/// fills one and storeItemDescriptor() writes it back, attribute by attribute.
struct ItemDescriptor {
    int16_t kind = 0;
    int16_t top = 0;
    int16_t extra = 0;
    int16_t left = 0;
    int16_t height = 0;  ///< for a line of a window class, its vertical extent
    int16_t width = 0;   ///< for a line of a window class, its horizontal extent
    int32_t number = 0;
    ItemRef dataName;
    int16_t kindWord = 0;
    bool hasChoices = false;
    BitSet applicable{kAttributeWords};  ///< the attributes that the kind offers, when asked for
    BitSet options{kAttributeWords};     ///< the attributes that are on
    std::array<int16_t, 5> section{};    ///< a report's section marker: its kind and four words
    int16_t kind33Word = 0;
    int32_t kind10Number = 0;

    static constexpr int kAttributeWords = 4;
};

/// What storeItemDescriptor() found to have changed.
struct StoreOutcome {
    bool geometry = false;  ///< the item is to be laid out and drawn again
    bool reread = false;    ///< the descriptor was described again
    bool changed = false;
};

/// A report's settings as callers exchange them.
struct ReportSortField {
    ItemRef field;
    std::array<bool, 4> flags{};
};

struct ReportSettings {
    std::array<int16_t, 5> lengths{};  ///< columns 1 to 5
    bool flag6 = false;
    int16_t number7 = 0;
    int16_t length8 = 0;
    bool flag9 = false;
    int16_t constant10 = 0;
    bool flag12 = false;
    uint8_t byte11 = 0;
    ItemRef mainFile;
    ItemRef secondFile;
    std::array<ReportSortField, 9> sortFields{};
    bool flag15 = false;
    bool flag16 = false;
};

/// The design grid of a class.
struct GridSettings {
    int16_t horizontal = 0;
    int16_t vertical = 0;
    std::array<bool, 3> flags{};
};

/// The option bits of a window class: a style word (low byte the style number, high byte flags) and six yes/no values.
struct ClassFlags {
    uint16_t style = 0;
    std::array<bool, 6> values{};
};

/// A window class's status bar as the class stores it: the font of its texts, the pane that shows messages (from 1,
/// or kNoPane) and each pane's flag word and width in pixels.
struct ClassStatusBar {
    struct Pane {
        uint32_t flags = 0;
        int32_t width = 0;
        bool operator==(const Pane&) const = default;
    };
    static constexpr int32_t kNoPane = -1;

    FontRecord font;
    int32_t currentPane = kNoPane;
    std::vector<Pane> panes;
    bool operator==(const ClassStatusBar&) const = default;
};

/// The fields and background objects of a window or report class, and the properties of the class as a whole.
///
/// Items are numbered 1 to 0x3FFF in the foreground list and 0x4000 + n in the background list; the numbers change as
/// items come and go, their identifiers do not, and callers outside the class name an item by identifier + 1000. One
/// item is current; every read of an item concerns it, and with none current reads give empty results and writes do
/// nothing. Method n of a window class's method list belongs to foreground item n and carries its name. Every change
/// marks the class data changed, so that its library writes it.
class ItemList : public MethodList {
public:
    static constexpr int kBackgroundBase = 0x4000;
    static constexpr int kIdentityBase = 1000;
    static constexpr int kMaxFields = 500;
    static constexpr int kMaxBackground = 1500;
    static constexpr int kMaxReportItems = 1500;

    enum class Error : int16_t {
        None = 0,
        RefusedKind = 1,
        TooManyFields = 4060,
        TooManyBackground = 4075,
        TooManyReportItems = 5056,
        OutOfMemory = 1109,
    };

    /// The class of a library. A class that cannot be read leaves the list empty, with its error in `error`; without
    /// `error` the error is raised as a fatal error.
    ItemList(Library& library, ClassNumber number, bool report, DataFileError* error = nullptr);
    /// The class that a window shows, in the window's scope.
    ItemList(ItemWindow& window, DataFileError* error = nullptr);
    /// Class data of no library, held by the list, from its packed bytes; none gives new class data of that kind.
    ItemList(Bytes packedClassData, bool report, Library* context = nullptr);
    /// Class data given directly and shared with the caller.
    ItemList(std::shared_ptr<RowValue> classData, const ItemScope& scope, bool report);
    /// The same class data as another list, with an empty scope.
    ItemList(const ItemList& other, bool report);
    ~ItemList() override;

    bool isReport() const { return m_reportFlag; }
    /// The scope in which the class's data names are read.
    const ItemScope& getScope() const { return m_scope; }
    ItemWindow* window() const { return m_window; }

    // Counting and choosing items.

    int itemCount() { return foregroundCount() + backgroundCount(); }
    int foregroundCount();
    int backgroundCount();
    int lastItemNumber();
    /// The number before or after n (direction below or above 0), n itself for 0, and 0 past either end.
    int stepItemNumber(int number, int direction);
    int currentItem() const { return m_item; }
    /// Any number that names no item makes none current.
    bool selectItem(int number);
    /// Below 1000 a foreground item number (window classes), from 1000 an identity.
    bool selectItemByIdent(int ident);
    /// Background objects other than texts, then texts, then fields; only the fields in a report class. After the
    /// last, false and none current.
    bool nextItem(bool onlySelected);
    bool previousItem(bool onlySelected);
    bool sameCurrentItem(const ItemList& other) const;

    // The current item's columns.

    int32_t itemIdent();
    void setItemIdent(int32_t ident);
    int16_t itemKind();
    bool isKind16() { return itemKind() == item_kind::kText; }
    bool isKind22() { return itemKind() == item_kind::kLine; }
    bool isKind32() { return itemKind() == item_kind::kSection; }
    bool isKind33() { return itemKind() == item_kind::kKind33; }
    bool isForegroundKind() { return m_item != 0 && item_kind::isForeground(itemKind()); }
    bool isBackgroundKind() { return m_item != 0 && item_kind::isBackground(itemKind()); }
    bool isTextLinesItem();
    bool testItemOption26();
    int32_t itemOrder() { return itemInt(item_column::kContainer); }
    void setItemOrder(int32_t container) { setItemInt(item_column::kContainer, container); }
    std::array<uint32_t, 2> getItemOptions();
    void setItemOptions(std::array<uint32_t, 2> options);
    /// Bits 14 and 13 of the first option word.
    std::array<bool, 2> getOptionPair();
    int32_t getItemColumn30() { return itemInt(item_column::kColumn30); }
    void setItemColumn30(int32_t value) { setItemInt(item_column::kColumn30, value); }
    int32_t getItemColumn39() { return itemInt(item_column::kColumn39); }
    void setItemColumn39(int32_t value) { setItemInt(item_column::kColumn39, value); }
    /// Any integer column of the current item's row (item_column), for the columns without an accessor of their own.
    int32_t getItemColumn(int column) { return itemInt(column); }
    void setItemColumn(int column, int32_t value) { setItemInt(column, value); }
    /// Values below 1 read and are stored as 5.
    int32_t getItemColumn35();
    void setItemColumn35(int32_t value);
    /// The item's column 15, or the class's with `ofClass`.
    int32_t getItemColumn15(bool ofClass);
    /// The item's column 28, or the class's column 15 with `ofClass`.
    void setItemColumn28(int32_t value, bool ofClass);
    int32_t getItemValue38() { return itemInt(item_column::kFormatKind); }
    void setItemValue38(int32_t value) { setItemInt(item_column::kFormatKind, value); }
    struct FlagAndNumber {
        uint8_t mode = 0;
        int32_t number = 0;
    };
    FlagAndNumber getItemFlagAndNumber();
    void setItemFlagAndNumber(FlagAndNumber value);

    /// The data parameter: its kind and bytes; an empty one has the kind's default. With `forChange` the cell is the
    /// list's own and marked changed. The bytes last until the list changes.
    struct ItemData {
        uint8_t kind = 0;
        Bytes bytes;
    };
    ItemData getItemData(bool forChange = false);
    void setItemData(uint8_t kind, Bytes bytes);
    /// The kind that an empty data parameter has.
    uint8_t defaultParameterKind();
    static uint8_t defaultParameterKindOf(int16_t kind, uint32_t options1);
    /// The text of the data parameter, the text part of a grid's; empty when it has 256 characters or more.
    CountedString getItemText();
    /// The data parameter as text: a calculation stored as tokens is given as its text.
    CountedString parameterText();
    /// With `resolve` the text is the format itself: "1..." the rest, "0n" entry n of the library's format table.
    CountedString getItemFormat(bool resolve);
    void setItemFormat(std::string_view format) { storeFormat(item_column::kFormat, format); }
    CountedString getItemMask(bool resolve);
    void setItemMask(std::string_view mask) { storeFormat(item_column::kMask, mask); }

    /// Which text itemDisplayText() gives.
    enum class DisplayMode : int16_t {
        Automatic = 0,  ///< the data name, the parameter or nothing, as suits the kind
        Name = 1,
        Parameter = 2,
        ParameterKind = 3,
        ContentKind = 4,
        KindName = 5,
        Left = 6,
        Top = 7,
        OptionLetters = 8,
        Attribute9 = 98,
    };
    /// One piece of text about the current item for the design editors; empty where the kind has none.
    CountedString itemDisplayText(DisplayMode mode);
    /// Replaces the text of the data parameter; false when a grid's block cannot be read, which changes nothing.
    /// `textChanged` says whether a window that shows item texts is to show another.
    bool setItemText(uint8_t kind, Bytes text, bool& textChanged);

    bool isSelected();
    void setSelected(bool on);

    // Appearance attributes 1 to 14.

    bool hasStyleAttribute(int attribute);
    /// The value of the attribute that a new item of the kind takes, the fonts' default font being its font.
    static AttrValue newItemStyle(int16_t kind, int attribute, const FontTable& fonts);
    AttrValue getStyleAttribute(int attribute);
    /// Does nothing for an item whose appearance is fixed (bit 6 of its second option word).
    void setStyleAttribute(const AttrValue& value);

    // The item as a whole.

    void describeItem(ItemDescriptor& descriptor, bool withApplicable);
    /// Gives the current item another data name, and nothing else; nothing with none current.
    void setItemDataName(const ItemRef& name);
    StoreOutcome storeItemDescriptor(ItemDescriptor& descriptor, bool redraw, bool keepFields = false);
    /// Gives a field the kind that the type of its data name asks for.
    void fitKindToDataType(ItemDescriptor& descriptor);

    /// Rewrites, or collects, the references of the class: every item's data name and data parameter, then those of
    /// the methods.
    ErrorCode remapItems(ItemNumberMap& map) override;

    // Where the current item lies in a layout.

    /// Its rectangle in the layout, inside its grid's cell when it is a grid's column.
    Rect16 itemRectangle();
    /// Whether the point lies on the item; `distance` is how far it lies inside from the nearest edge (0 for lines).
    bool hitTestItem(Point16 point, int& distance);
    /// The corners' handles: only the two ends of a line, none for section markers and kind 33.
    std::array<Rect16, 4> getItemHandles();
    /// The width of a line's pen, from appearance attribute 4.
    int linePenWidth();
    /// Marks the item's place, with a margin for its handles, for repainting in the bound window; nothing without one.
    void invalidateItem();
    /// Moves or stretches a field's rectangle for a window that is dx wider and dy higher than its class, as the
    /// item's edge-float attribute 10 says; a stretched side keeps at least one pixel.
    void applyFieldFloat(Rect16& rect, int dx, int dy);

    // Adding, copying and deleting items. The new item is current.

    [[nodiscard]] Error addItem(int16_t kind, bool append, int16_t top, int16_t left, int16_t height, int16_t width,
                                bool quiet);
    /// Copies the other list's current item. With `sourceScope` the data name and parameter are read again in this
    /// list's scope.
    [[nodiscard]] Error copyItemFrom(ItemList& source, bool append, bool resetOptions, const ItemScope* sourceScope,
                                     bool quiet);
    /// A grid goes with its column fields.
    void deleteItem();
    void deleteSelectedItems() { deleteWalking(true); }
    void deleteAllItems() { deleteWalking(false); }
    /// Every item of either container gets the other's.
    void swapContainerNumbers(int32_t a, int32_t b);
    /// The foreground items take new numbers: item order[i] becomes item i + 1. Their method rows, the grid numbers
    /// that columns name as their container and the current item follow. False, changing nothing, unless `order`
    /// names every foreground item once.
    bool reorderFields(std::span<const int> order);

    /// The name of a foreground item, from its method row.
    std::string getItemMethodName(bool outbound);
    std::string getItemName();
    /// No name takes the item's display text.
    void setItemName(const std::string* name);
    bool nameMatchesText();
    bool selectItemByMethod(std::string_view methodName);
    void refreshDesignWindow();

    // The class as a whole.

    ReportSettings readClassSettings();
    void writeClassSettings(const ReportSettings& settings);
    CountedString getClassTitle();
    void setClassTitle(std::string_view title);
    struct Bounds {
        int16_t top = 0, left = 0, bottom = 0, right = 0;
    };
    Bounds getClassBounds();
    /// Pair a holds the top in its low word and the left in its high word; pair b the bottom and the right.
    void setClassBounds(uint32_t topLeft, uint32_t bottomRight);
    ClassFlags getClassFlags();
    void setClassFlags(const ClassFlags& flags);
    /// AttrValue::kNoColour for none.
    Rgb getClassColour(bool second);
    int32_t getClassColourNumber(bool second);
    void setClassColour(int32_t value, bool isColour, bool second);
    int16_t getClassWord13();
    void setClassWord13(int16_t pattern);
    bool getClassFlag16();
    void setClassFlag16(bool on);
    bool getClassFlag17();
    void setClassFlag17(bool on);
    bool getClassFlag22();
    void setClassFlag22(bool on);
    /// Any integer column of the class's properties row (property_column).
    int32_t getClassColumn(int column) { return propertyInt(column); }
    void setClassColumn(int column, int32_t value) { setPropertyInt(column, value); }
    /// The names of a window class's menu list, one a menu ("*" and its number for a standard menu); nothing while
    /// the class has no list.
    std::optional<std::vector<std::string>> getClassListValue();
    /// Stores the names as the class's menu list, which the class has from then on.
    void setClassListValue(std::span<const std::string> names);
    /// A window class's status bar description; nothing while the class has none.
    std::optional<ClassStatusBar> getClassStatusBar();
    /// Stores the description, which the class has from then on.
    void setClassStatusBar(const ClassStatusBar& bar);
    GridSettings getGridSettings();
    void setGridSettings(const GridSettings& settings);
    /// Empty when the class has no block.
    Bytes getClassBlock();
    void setClassBlock(Bytes block);

private:
    friend class ItemStore;
    friend class ItemChanges;

    void initialiseClassData();
    void bindItemLists();
    /// Where the base puts its error when the caller gives no place for it.
    static DataFileError* errorSlot(DataFileError* given);
    /// Finishes a constructor: the error goes to the caller, or is raised; else the class data is initialised.
    void bound(DataFileError* error);
    /// The list and row of an item; null for none.
    ListValue* listOf(int number);
    static int rowOf(int number) { return number & (kBackgroundBase - 1); }
    /// The current item's row, loaded; null with none current.
    ListValue* loaded(bool forChange);
    /// The data parameter's cell as stored, kind byte first; nothing with no item current.
    std::optional<Bytes> storedParameter(bool forChange);
    int32_t itemInt(int column);
    void setItemInt(int column, int32_t value);
    /// setItemInt() of a value that the cell does not hold, on the current item's row already loaded for change.
    void writeItemInt(ListValue& list, int column, int32_t value);
    void markItemChanged(int column);
    /// The root's column of the list that holds a changed item is marked, and the owner told.
    void markListChanged(const ListValue* list);
    bool walk(int direction, bool onlySelected);
    int walkStep(int number, int direction);
    void deleteWalking(bool onlySelected);
    void storeFormat(int column, std::string_view text);
    CountedString readFormat(int column, bool resolve);

    /// A section marker spans the page: 30000 thousandths of an inch in layout units.
    int16_t markerWidth() const;
    ItemRef reportMainFile();
    void setReportMainFile(const ItemRef& file);

    void shiftContainers(int from, int by);
    bool hitsLine(Point16 point);
    void fillNewItem(int16_t kind, int16_t top, int16_t left, int16_t height, int16_t width);
    void copyAppearance(ItemList& source);
    void resetCopiedOptions(ItemDescriptor& descriptor);
    /// The name as it reads in its own scope, found again in this list's; empty when it names nothing here.
    ItemRef reresolve(const ItemRef& name);
    void copyCell(ItemList& source, int column);
    void copyParameter(ItemList& source, const ItemScope* sourceScope);
    /// Deletes the grid's column fields and answers the grid's number afterwards.
    int deleteGridColumns(int grid);
    bool hasMethodRow();
    CountedString sectionName();
    CountedString sectionDetails();
    CountedString optionLetters();
    CountedString windowOptionLetters();
    CountedString entryLetters(const CountedString& letters, const std::array<uint32_t, 2>& words);
    CountedString reportOptionLetters();
    CountedString measurement(int32_t thousandths);

    RowValue* properties();
    RowValue* propertyRow(int column);
    ListValue* propertyList(int column);
    int32_t propertyInt(int column);
    void setPropertyInt(int column, int32_t value);
    void propertiesChanged(int column);

    bool m_reportFlag = false;
    ItemScope m_scope;
    ListValue* m_foreground = nullptr;
    ListValue* m_background = nullptr;
    ItemWindow* m_window = nullptr;
    int m_item = 0;
};

}  // namespace pardo
