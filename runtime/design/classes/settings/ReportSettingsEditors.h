#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/library/views/ItemList.h"

namespace pardo {

class ItemNameField;
class ListField;

/// The base of the two editors of a report class's settings record: each edits a copy of the record, read when it
/// opens, and when it closes accepted reads the record again and replaces only its own fields, so that the other
/// editor's fields stay as they are. Cancel clears the accept flag and closes; accept and a double click close.
class ReportClassWindow : public BuiltInWindow, public ClassOwner, public ClassNameShown {
public:
    ReportClassWindow(const BuiltInWindowRow& row, Library* library, ClassNumber number, OwnerRole role);
    ~ReportClassWindow() override;

    ClassNumber classNumber() const { return m_class; }
    const ReportSettings& settingsCopy() const { return m_settings; }
    bool accepted() const { return m_accepted; }
    void windowClosing() override;
    void storePendingChanges(Library& /*library*/, ClassNumber /*number*/) override {}
    void showClassName() override;

    /// The open editor of this window id for the class, or null.
    static ReportClassWindow* findFor(int32_t windowId, const Library& library, ClassNumber number);

protected:
    bool handleAction(const WindowAction& action, Event& event, EventSlot& slot) override;
    /// The editor's own handling; false when it leaves the action to the accept and cancel rule.
    virtual bool handleEditorAction(const WindowAction& action) = 0;
    /// Puts the editor's fields of the copy into the record read afresh.
    virtual void replaceOwnFields(ReportSettings& stored) const = 0;
    virtual void closed(bool /*accepted*/) {}
    /// Accepting may still refuse, keeping the window open.
    virtual bool mayAccept() { return true; }
    void setTitleFrom(int32_t titleText);
    ReportSettings& copy() { return m_settings; }
    void release();

private:
    /// What was typed into the field that has the focus counts when the window is accepted: the field is left as
    /// Tab leaves it. False when the field refuses its text, which keeps the window open.
    bool takeFocusedField();
    void writeBack();

    ClassNumber m_class;
    OwnerRole m_role;
    ReportSettings m_settings;
    bool m_accepted = true;
    bool m_released = false;
    int32_t m_titleText = 0;
};

/// Window 610: margins, record spacing and repetition, labels, export, the two print options, the unit of the
/// lengths and the printer set-up kept with the report. Every control is a row of one table (the field of the record,
/// its kind, its bounds and when it shows), which fills, checks and writes back the copy.
class ReportSettingsEditor final : public ReportClassWindow {
public:
    static constexpr int32_t kWindowId = 610;
    static constexpr int kOpenCode = 610;
    enum Control : int32_t {
        kLabelWidth = 10,
        kLabelsAcross = 11,
        kRepeatCount = 12,
        kSpacing = 14,
        kLeftMargin = 15,
        kTopMargin = 16,
        kBottomMargin = 17,
        kNoRightLimit = 28,
        kExport = 29,
        kExportFormat = 30,
        kPagesAcross = 31,
        kLabels = 40,
        kInches = 50,
        kCentimetres = 51,
        kPrinterSetup = 52,
    };

    ReportSettingsEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number);

    bool printerSetupChanged() const { return m_printerChanged; }

protected:
    void build() override;
    bool handleEditorAction(const WindowAction& action) override;
    void replaceOwnFields(ReportSettings& stored) const override;
    void closed(bool accepted) override;

private:
    void showVisibility();
    void showLengths();
    /// Checks and keeps the field left; false keeps the focus in it.
    bool takeField(int32_t control);
    void setMetric(bool metric);
    void printerSetup();

    int16_t m_openingLeftMargin = 0;
    bool m_openingMetric = false;
    bool m_printerChanged = false;
};

/// Window 620: nine sort levels with four options each, and the report's main file class or main list.
class ReportSortEditor final : public ReportClassWindow {
public:
    static constexpr int32_t kWindowId = 620;
    static constexpr int kOpenCode = 620;
    static constexpr int kLevels = 9;
    enum Control : int32_t {
        kLevelList = 1,
        kFirstOption = 10,
        kLevelItem = 20,
        kFromList = 29,
        kMainFile = 30,
        kMainList = 31,
        kClearAll = 40,
    };

    ReportSortEditor(const BuiltInWindowRow& row, Library* library, ClassNumber number);

    int currentLevel() const { return m_level; }
    /// The line of a level: its number, the name of its item at column 3, its option letters at column 20.
    std::string levelLine(int level) const;

protected:
    void build() override;
    bool handleEditorAction(const WindowAction& action) override;
    void replaceOwnFields(ReportSettings& stored) const override;
    bool mayAccept() override;

private:
    ListField* levelList() const;
    void fillLevels();
    void showLevel(int level);
    void takeLevelItem();
    bool takeMainFile();
    void takeMainList();
    void takeOptions();
    void showSource();

    ItemNameField* m_levelItem = nullptr;
    ItemNameField* m_mainList = nullptr;
    int m_level = 0;
};

/// Tells every open window, as the design windows announce what changed.
void notifyEveryWindow(int32_t code, int32_t a = 0, int32_t b = 0);

/// Open codes 610 and 620: the editor of the class comes to the front, or opens.
void openReportSettingsEditor(Library& library, ClassNumber number);
void openReportSortEditor(Library& library, ClassNumber number);

}  // namespace pardo
