#include "platform/desktop/FileDialog.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/desktop/Display.h"

namespace platform::desktop {
namespace {

QString filterText(const FileFilter& filter) {
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) patterns << QString::fromStdString(pattern);
    if (patterns.isEmpty()) patterns << "*";
    return QString::fromStdString(filter.label) + " (" + patterns.join(' ') + ")";
}

}  // namespace

std::optional<FileDialogAnswer> runFileDialog(const FileDialogRequest& request) {
    if (!Display::isOpen() || Display::isHeadless()) return std::nullopt;
    QFileDialog dialog(nullptr, QString::fromStdString(request.title), QString::fromStdString(request.folder));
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
    for (const FileFilter& filter : request.filters) filters << filterText(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 0 && request.filterIndex < filters.size())
            dialog.selectNameFilter(filters[request.filterIndex]);
    }
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FileDialogAnswer{dialog.selectedFiles().front().toStdString(),
                            static_cast<int>(filters.indexOf(dialog.selectedNameFilter()))};
}

}  // namespace platform::desktop
