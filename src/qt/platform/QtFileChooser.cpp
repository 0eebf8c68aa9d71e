#include "platform/QtFileChooser.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QMainWindow>
#include <QStatusBar>
#include <QTreeView>

#include "platform/QtPrompter.h"

namespace vyl::qt {

QStringList QtFileChooser::nameFilters(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList names;
    // Descriptions and patterns alternate; Qt reads the pattern from the description.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].isEmpty()) {
            names << parts[i];
        }
    }
    return names;
}

std::optional<std::string> QtFileChooser::choose(const FileRequest& r) {
    const bool save = r.mode == FileRequest::Mode::Save;
    const bool folder = r.mode == FileRequest::Mode::Folder;
    // The chooser belongs to the window it was asked for from (the Program dialog's voice
    // files, the summary window's PDF), as a message box does, so that closing it gives that
    // window the keyboard back.
    QWidget* parent = windowForPrompt(owner_.data());
    QFileDialog dialog(parent, save     ? QObject::tr("Save As")
                               : folder ? QObject::tr("Choose Folder")
                                        : QObject::tr("Open"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save     ? QFileDialog::AnyFile
                       : folder ? QFileDialog::Directory
                                : QFileDialog::ExistingFile);
    if (folder) {
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setNameFilters(nameFilters(r.filter));
        dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    }
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.promptOverwrite);
    if (folder) {
        dialog.setDirectory(QString::fromStdString(r.initialName));
    } else {
        dialog.selectFile(QString::fromStdString(r.initialName));
    }
    // Whole sizes and dates in the detail columns of Qt's own chooser.
    for (auto* view : dialog.findChildren<QTreeView*>()) {
        for (int c = 1; c < view->header()->count(); ++c) {
            view->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
    }
    dialog.resize(dialog.sizeHint().expandedTo({760, 440}));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        // The main window's commands say nothing more of a chooser closed without a name.
        if (auto* frame = qobject_cast<QMainWindow*>(owner_.data());
            frame && parent != nullptr && parent->window() == frame) {
            frame->statusBar()->showMessage(QObject::tr("%1 cancelled.").arg(dialog.windowTitle()));
        }
        return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace vyl::qt
