/*
 * Copies a report template from the template library into a document and takes the copy back when
 * a step fails. applyTemplate() runs copyTemplate(), whose steps go through copyOver(); that asks
 * DocumentChanges for the target class, which records the class before it is overwritten or notes
 * that it was made. On an error undo() works from those records, and the frame's snapshot follows.
 * TemplateLibrary has to be opened before its templates are listed or copied, and
 * parseCreateReportRequest() prepares names in the upper case that findByDisplayName() compares
 * with.
 */
#include "runtime/design/adhoc/Templates.h"

#include <algorithm>

#include "runtime/datafiles/io/Folder.h"
#include "runtime/foundation/text/MappedCase.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassTransfer.h"
#include "runtime/library/views/TempLibraryFile.h"

namespace pardo {
namespace {

constexpr char kSessionSeparator = '/';

std::string text(TextId id) {
    return std::string(resourceText(id));
}

std::string upperCased(std::string name) {
    upperCaseBuffer(MutableBytes(reinterpret_cast<uint8_t*>(name.data()), name.size()));
    return name;
}

// Spaces alone give an empty view. For "  ab " the first letter is at 2 and the last at 3, so 3 -
// 2 + 1 = 2 characters are kept.
std::string_view trimmed(std::string_view part) {
    const size_t first = part.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return part.substr(first, part.find_last_not_of(' ') - first + 1);
}

// The kind is tested after the search by name, so a class of that name but another kind counts as
// absent.
std::optional<ClassNumber> classOfKind(Library& library, std::string_view name, LibraryClassKind kind) {
    const auto found = library.findClass(name, {.includeOrdinary = true, .includeAll = true});
    return found && found->kind == kind ? std::optional(found->number) : std::nullopt;
}

// Callers take 0 for success, so this relies on DataFileError::None being 0.
int16_t errorOf(DataFileError error) {
    return static_cast<int16_t>(error);
}

/// The classes of the document that a template changes, as they were before it changed them: each step records a
/// class before it overwrites it, or that it made the class, so that a failure can put the document back.
class DocumentChanges {
public:
    explicit DocumentChanges(Library& document) : m_document(document) {}

    /// The class of that name that the step is to overwrite, made when the document lacks it; 0 with `error` set
    /// when it cannot be made. A class of that name but another kind is kept as it is, for the copy to refuse.
    ClassNumber target(std::string_view name, LibraryClassKind kind, int16_t& error) {
        error = 0;
        if (const auto found = m_document.findClass(name, {.includeOrdinary = true, .includeAll = true})) {
            // Kept before the number is handed out, since the caller overwrites the class next.
            keep(found->number);
            return found->number;
        }
        ClassNumber made = 0;
        if (const DataFileError created = m_document.createClass(name, kind, made); created != DataFileError::None) {
            error = errorOf(created);
            return 0;
        }
        // Noted as soon as the class exists, so that undo() deletes it even when the copy into it
        // fails.
        m_made.push_back(made);
        return made;
    }

    /// Puts every class back as it was, in the reverse order of the changes.
    void undo() {
        // Going backwards matters when a class was kept twice: its oldest copy is written last and
        // wins.
        for (auto kept = m_kept.rbegin(); kept != m_kept.rend(); ++kept) {
            (void)classFromTransfer({&m_document, kept->number}, kept->data);
            (void)m_document.setClassDescription(kept->number, kept->description);
        }
        for (const ClassNumber made : m_made) (void)m_document.deleteClass(made);
        (void)m_document.saveChangedClasses();
    }

private:
    // A class as it was before the change. The description is held beside the data because
    // copyOver() can change it in a step of its own.
    struct Kept {
        ClassNumber number;
        std::vector<uint8_t> data;
        std::string description;
    };

    void keep(ClassNumber number) {
        Kept kept{.number = number, .data = {}, .description = std::string(m_document.classDescription(number).view())};
        (void)classToTransfer({&m_document, number}, kept.data);
        m_kept.push_back(std::move(kept));
    }

    Library& m_document;
    std::vector<Kept> m_kept;
    std::vector<ClassNumber> m_made;
};

/// Copies a class of the template library over the document's class of that name and kind.
int16_t copyOver(Library& templates, ClassNumber source, DocumentChanges& changes, Library& document,
                 std::string_view name, LibraryClassKind kind, std::string_view description = {}) {
    int16_t error = 0;
    const ClassNumber target = changes.target(name, kind, error);
    if (error != 0) return error;
    // An empty description is not written, so the file and window classes, which pass none, skip
    // this step.
    if (!description.empty())
        if (const DataFileError described = document.setClassDescription(target, description);
            described != DataFileError::None)
            return errorOf(described);
    return errorOf(copyClassAcross({&templates, source}, {&document, target}));
}

/// The three steps of a template; the first failure ends them.
int16_t copyTemplate(Library& templates, ClassNumber templateClass, Library& document, DocumentChanges& changes) {
    const std::string fileName = text(document_class::kFile);
    // A template library without a file class is no error; the document's file class is then left
    // alone.
    if (const auto file = classOfKind(templates, fileName, LibraryClassKind::File))
        if (const int16_t error = copyOver(templates, *file, changes, document, fileName, LibraryClassKind::File))
            return error;
    const std::string name(templates.className(templateClass).view());
    const std::string description(templates.classDescription(templateClass).view());
    const std::string layoutName = text(document_class::kLayout);
    if (const int16_t error =
            copyOver(templates, templateClass, changes, document, layoutName, LibraryClassKind::Report, description))
        return error;
    // The two window names differ after the prefix. With the prefix "W_", a template "Sales" and a
    // layout class "Layout", "W_Sales" is copied over "W_Layout". A template without such a window
    // succeeds with 0, and the document's window stays.
    const std::string prefix = text(document_class::kWindowPrefix);
    if (const auto window = classOfKind(templates, prefix + name, LibraryClassKind::Window))
        return copyOver(templates, *window, changes, document, prefix + layoutName, LibraryClassKind::Window);
    return 0;
}

}  // namespace

TemplateLibrary::TemplateLibrary(DataClient& client) : m_library(std::make_unique<LibraryFile>(client)) {}

TemplateLibrary::~TemplateLibrary() {
    // m_open is set only by a successful open(), so a library that failed to open is not closed.
    if (m_open) (void)m_library->close();
}

int16_t TemplateLibrary::open() {
    // With `create` off a missing file is an error, not a new empty library. Whatever the cause of
    // the failure, the caller gets the one code kNoTemplateLibrary.
    const LibraryOpenOptions options{.create = false, .shared = true, .readOnly = true};
    if (m_library->open(text(document_class::kTemplateLibraryFile), Folder::searchMarker(), options) !=
        DataFileError::None)
        return template_error::kNoTemplateLibrary;
    m_open = true;
    return 0;
}

std::vector<ClassNumber> TemplateLibrary::templates() {
    std::vector<ClassNumber> found;
    // Starts from class number 0 and passes each number found as the place to go on from, until
    // nothing more is returned.
    for (auto listed = m_library->nextClass(0, {}); listed; listed = m_library->nextClass(listed->number, {}))
        if (listed->kind == LibraryClassKind::Report) found.push_back(listed->number);
    return found;
}

std::string TemplateLibrary::displayName(ClassNumber number) {
    std::string name(m_library->classDescription(number).view());
    return name.empty() ? std::string(m_library->className(number).view()) : name;
}

std::optional<ClassNumber> TemplateLibrary::findByDisplayName(std::string_view upperName) {
    // `upperName` has to be upper-cased already, or nothing with a letter in lower case matches.
    // When two templates share a display name, the one listed first is taken.
    for (const ClassNumber number : templates())
        if (upperCased(displayName(number)) == upperName) return number;
    return std::nullopt;
}

int16_t applyTemplate(TemplateLibrary& templates, ClassNumber templateClass, TempLibraryFile& document,
                      TemplateFrame* frame) {
    DocumentChanges changes(document);
    const int16_t result = copyTemplate(templates.library(), templateClass, document, changes);
    if (result != 0) {
        // The classes go back before the frame restores its snapshots. A document without a frame
        // gets the class part alone, on failure as on success.
        changes.undo();
        if (frame) frame->restoreSnapshot();
        return result;
    }
    if (frame) frame->regenerateReport();
    return 0;
}

CreateReportRequest parseCreateReportRequest(std::string_view command) {
    // Only the first "/" separates: "sales / main" gives the template "SALES" and the session
    // "main", and "a/b/c" gives "A" and "b/c". Without a "/" the whole command is the name and the
    // session stays empty. The session keeps its case.
    const size_t separator = command.find(kSessionSeparator);
    CreateReportRequest request;
    request.templateName = upperCased(std::string(trimmed(command.substr(0, separator))));
    if (separator != std::string_view::npos) request.session = std::string(trimmed(command.substr(separator + 1)));
    return request;
}

}  // namespace pardo
