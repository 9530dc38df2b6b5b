#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/library/Library.h"
#include "runtime/shell/toolbars/ToolbarGeometry.h"
#include "runtime/shell/toolbars/ToolbarItem.h"

namespace pardo {

class RowValue;

/// The toolbar that a class describes, the only stored form of a toolbar: a list of one column in column 14 of the
/// class data, whose rows hold the dock, the title, the floatable setting, the number of controls, the controls (a
/// list in the nine columns of ToolbarItem) and the tooltips setting.
struct ToolbarDescription {
    /// 0 reads as the top dock.
    ToolbarPosition dock = ToolbarPosition::Top;
    std::string title;
    bool floatable = false;
    bool tooltips = false;
    std::vector<ToolbarItem> controls;

    /// Nothing when the class data holds no description.
    static std::optional<ToolbarDescription> read(RowValue& classData);
    void write(RowValue& classData) const;
};

/// The class of that name whose toolbar description counts: one of kind 5, else one of kind 2.
std::optional<Library::ListedClass> findToolbarClass(Library& library, std::string_view name);
/// The description of a class; nothing when it has none or cannot be read.
std::optional<ToolbarDescription> readToolbarDescription(Library& library, ClassNumber number);
[[nodiscard]] DataFileError writeToolbarDescription(Library& library, ClassNumber number,
                                                    const ToolbarDescription& description);

}  // namespace pardo
