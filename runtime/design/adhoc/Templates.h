#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryClass.h"

namespace pardo {

class DataClient;
class LibraryFile;
class TempLibraryFile;

/// The texts that name the classes of an ad hoc report document and of its templates. Documents store these names,
/// so a translation keeps them.
namespace document_class {
inline constexpr TextId kQuery{22006};
inline constexpr TextId kReport{22007};
inline constexpr TextId kTemplateLibraryFile{22027};
inline constexpr TextId kLayout{22028};
inline constexpr TextId kFile{22029};
/// A template's window class is this followed by the template's name; the document's, by the layout class's name.
inline constexpr TextId kWindowPrefix{22030};
}  // namespace document_class

namespace template_error {
inline constexpr int16_t kNoTemplateLibrary = 22061;
inline constexpr int16_t kNoSuchTemplate = 22072;
inline constexpr int16_t kNoMemory = 1109;
}  // namespace template_error

/// The library of report templates: its report classes are the templates, each with an optional window class of
/// its own and the file class that every template shares. It is the file named by text 22027, sought as any name
/// without a folder is: in the current folder, then in the runtime's search folders.
class TemplateLibrary {
public:
    explicit TemplateLibrary(DataClient& client);
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    /// 0, or kNoTemplateLibrary when the file cannot be opened.
    [[nodiscard]] int16_t open();
    LibraryFile& library() { return *m_library; }

    /// The report classes, in the library's order.
    std::vector<ClassNumber> templates();
    /// What the user knows a template by: its description, or its name when it has none.
    std::string displayName(ClassNumber number);
    /// The first template whose display name, upper-cased, is `upperName`.
    std::optional<ClassNumber> findByDisplayName(std::string_view upperName);

private:
    std::unique_ptr<LibraryFile> m_library;
    bool m_open = false;
};

/// What applying a template asks of the frame that edits the document: its snapshots of the query and the report,
/// put back when the template fails, and a new report from the query when it succeeds.
class TemplateFrame {
public:
    virtual ~TemplateFrame() = default;
    virtual void restoreSnapshot() = 0;
    virtual void regenerateReport() = 0;
};

/// Copies the template into the document: the template library's file class over the document's (text 22029), the
/// template over the document's layout class (text 22028), its description with it, and its window class over the
/// document's. A step that fails stops the rest, and the classes that the earlier steps overwrote or made are put
/// back as they were, so that a failed template leaves the document as it found it. 0, or the library's error.
int16_t applyTemplate(TemplateLibrary& templates, ClassNumber templateClass, TempLibraryFile& document,
                      TemplateFrame* frame);

/// What command 356 asks for: a template by its display name and, after a "/", an SQL session.
struct CreateReportRequest {
    /// Upper-cased, without the spaces around it.
    std::string templateName;
    std::string session;
    bool sqlMode() const { return !session.empty(); }
};
CreateReportRequest parseCreateReportRequest(std::string_view text);

}  // namespace pardo
