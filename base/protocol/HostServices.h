#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// What the runtime lends its externals besides the callback: services that the platform gives elsewhere and that
/// here only the runtime's own windows can give. A module that exports `kAttachHostExport` receives them when it is
/// loaded; a module without that export never sees them. Calls are valid on the runtime's thread, inside an entry.
namespace external {

enum class SheetFieldKind : uint8_t {
    Text,
    Number,  ///< a whole number, negative ones too; the sheet keeps the user on the page until it is one
    Check,   ///< "1" when checked, else "0"
};

/// One value of a property page, shown beside its label; the sheet writes the user's text back into `value`.
struct SheetField {
    std::string label;
    SheetFieldKind kind = SheetFieldKind::Text;
    std::string value;
};

struct SheetPage {
    std::string title;
    std::vector<SheetField> fields;
};

/// A modal sheet of property pages, shown in the order given: as tabs, or with `wizard` as steps.
struct PropertySheet {
    std::string caption;
    bool wizard = false;
    /// The desktop window id that owns the sheet; 0 for none.
    intptr_t owner = 0;
    std::vector<SheetPage> pages;
};

class HostServices {
public:
    /// Shows the sheet and returns when the user closes it: true when the user confirmed, with the fields holding
    /// what the user left in them; false when the user cancelled or the sheet could not be shown, the fields as
    /// they were.
    virtual bool showPropertySheet(PropertySheet& sheet) = 0;

protected:
    ~HostServices() = default;
};

/// The export through which a module receives the host's services, once, after it has been loaded.
using AttachHostFunction = void (*)(HostServices* services);
inline constexpr char kAttachHostExport[] = "kesAttachHost";

}  // namespace external
