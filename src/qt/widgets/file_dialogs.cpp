// SPDX-License-Identifier: MIT
#include "qt/widgets/file_dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace vellum {

// For "PNG (.png)|*.png|All Files (*.*)|*.*||" the split gives six parts: two description and
// pattern pairs, then an empty description that ends the loop.
QStringList NameFiltersFrom(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Steps over pairs; an odd last part with no pattern after it is dropped by the i + 1 test.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        if (description.isEmpty())
            break;  // the closing "||"
        // SkipEmptyParts drops the empty pieces of ";;" or a trailing ";", and trimming turns
        // "*.png; *.bmp" into "*.png *.bmp" after the join.
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == "*.*")
                pattern = "*";
        }
        filters << QString("%1 (%2)").arg(description, patterns.join(' '));
    }
    return filters;
}

std::optional<std::string> WidgetPrompter::AskFileName(const FileDialogRequest& request,
                                                       QWidget* owner) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Saving, and opening without fileMustExist, both allow a name that does not exist yet.
    dialog.setFileMode(request.open && request.fileMustExist ? QFileDialog::ExistingFile
                                                             : QFileDialog::AnyFile);
    dialog.setWindowTitle(request.open ? "Open" : "Save As");
    const QStringList filters = NameFiltersFrom(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    // A ".png" extension becomes "png"; the dialog appends it when the chosen name has no suffix.
    QString extension = QString::fromStdString(request.defaultExtension);
    if (extension.startsWith('.'))
        extension.remove(0, 1);
    if (!extension.isEmpty())
        dialog.setDefaultSuffix(extension);
    if (!request.askBeforeOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString initial = QString::fromStdString(request.initialName);
    // A bare "out.png" only preselects that name; "dir/out.png" or an absolute path also opens its
    // folder, with a relative folder resolved against the process's current directory.
    if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        if (info.isAbsolute() || initial.contains('/'))
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    // Cancel, or an accepted dialog with no selection, both give no name.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first().toStdString();
}

void WidgetPrompter::ShowMessageBox(const QString& text, QWidget* owner) {
    ShowMessageBoxWithDetail(text, QString(), owner);
}

void WidgetPrompter::ShowMessageBoxWithDetail(const QString& text, const QString& detail,
                                              QWidget* owner) {
    QMessageBox box(QMessageBox::NoIcon, "Vellum", text, QMessageBox::Ok, owner);
    // Plain text shows "<" and "&" in the message as written, and the detail button appears only
    // when there is detail.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty()) {
        box.setDetailedText(detail);
    }
    box.exec();
}

}  // namespace vellum
