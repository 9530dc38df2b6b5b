/*
 * Runs Qt's own file dialog modally, set up from a request, and turns its end into an answer. A
 * helper adds an optional row with a create button and usage choices, and lives on the stack
 * beside the dialog until the answer is built. The dialog can end in three ways: accepted with an
 * existing choice or save name, closed by the create button with a typed name, or cancelled, which
 * gives nothing.
 */
#include "platform/desktop/FileDialog.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <string>
#include <string_view>

#include "platform/desktop/Display.h"

namespace platform::desktop {

std::string filterText(const FileFilter& filter) {
    std::string patterns;
    for (const std::string& pattern : filter.patterns) patterns += (patterns.empty() ? "" : " ") + pattern;
    if (patterns.empty()) patterns = "*";
    std::string_view label = filter.label;
    // The label's last bracket is cut only if it closes the label and contains a star. "Libraries
    // (*.lbs)" with the pattern "*.lbs" is cut at 9 and comes out unchanged, while "Files (old)"
    // with "*.txt" becomes "Files (old) (*.txt)".
    const size_t open = label.rfind(" (");
    if (open != std::string_view::npos && label.ends_with(')') && label.find('*', open) != std::string_view::npos)
        label = label.substr(0, open);
    return std::string(label) + " (" + patterns + ")";
}

namespace {

/// The dialog's end when the create button took the name.
constexpr int kCreateResult = QDialog::Accepted + 1;

/// The create button and the choices of usage, in a row below the dialog's own controls.
class DialogExtras {
public:
    DialogExtras(QFileDialog& dialog, const FileDialogRequest& request) : m_dialog(dialog) {
        if (request.createLabel.empty() && request.usageLabels.empty()) return;
        auto* row = new QHBoxLayout;
        for (size_t index = 0; index < request.usageLabels.size(); ++index) {
            auto* choice = new QRadioButton(QString::fromStdString(request.usageLabels[index]));
            // An index outside the labels checks no button, and usage() then gives 0 until the
            // user picks one.
            choice->setChecked(static_cast<int>(index) == request.usage);
            m_usages.addButton(choice, static_cast<int>(index));
            row->addWidget(choice);
        }
        row->addStretch();
        if (!request.createLabel.empty()) {
            auto* create = new QPushButton(QString::fromStdString(request.createLabel));
            QObject::connect(create, &QPushButton::clicked, &dialog, [this] { takeTypedName(); });
            row->addWidget(create);
        }
        // The row goes below the last one, across all columns; adding it to the grid makes the
        // dialog the parent of its widgets.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    }

    int usage() const { return m_usages.checkedId() < 0 ? 0 : m_usages.checkedId(); }
    const QString& typedName() const { return m_typedName; }

private:
    void takeTypedName() {
        const auto* edit = m_dialog.findChild<QLineEdit*>();
        const QString typed = edit ? edit->text().trimmed() : QString();
        // With no name typed the dialog stays open.
        if (typed.isEmpty()) return;
        // A relative name is resolved against the folder on show: "new.lbs" in "/data" gives
        // "/data/new.lbs". An absolute path stays as typed.
        m_typedName = m_dialog.directory().absoluteFilePath(typed);
        // done() is protected in QFileDialog but public in QDialog, hence the cast. Calling it
        // directly passes by accept() and its test that the file exists, so a new name gets
        // through in Open mode too.
        static_cast<QDialog&>(m_dialog).done(kCreateResult);
    }

    QFileDialog& m_dialog;
    QButtonGroup m_usages;
    QString m_typedName;
};

}  // namespace

std::optional<FileDialogAnswer> runFileDialog(const FileDialogRequest& request) {
    if (!Display::isOpen() || Display::isHeadless()) return std::nullopt;
    QFileDialog dialog(nullptr, QString::fromStdString(request.title), QString::fromStdString(request.folder));
    // The added row needs the grid layout and the name field as Qt widgets, which a native dialog
    // doesn't provide.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    switch (request.mode) {
        case FileDialogRequest::Mode::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileDialogRequest::Mode::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, request.ownReplaceCheck);
            break;
        case FileDialogRequest::Mode::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
    }
    QStringList filters;
    for (const FileFilter& filter : request.filters) filters << QString::fromStdString(filterText(filter));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 0 && request.filterIndex < filters.size())
            dialog.selectNameFilter(filters[request.filterIndex]);
    }
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    const DialogExtras extras(dialog, request);
    const int result = dialog.exec();
    // This is -1 when the request has no filters. Filters with identical texts all report the
    // index of the first.
    const int filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (result == kCreateResult)
        return FileDialogAnswer{extras.typedName().toStdString(), filterIndex, true, extras.usage()};
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FileDialogAnswer{dialog.selectedFiles().front().toStdString(), filterIndex, false, extras.usage()};
}

}  // namespace platform::desktop
