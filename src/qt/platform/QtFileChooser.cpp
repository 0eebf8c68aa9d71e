#include "platform/QtFileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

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
    // A chooser asked for from a dialog (the Program dialog's voice files) belongs to it, so
    // that closing the chooser gives that dialog the keyboard back.
    QWidget* modal = QApplication::activeModalWidget();
    QFileDialog dialog(modal != nullptr ? modal : owner_.data(),
                       save ? QObject::tr("Save As") : QObject::tr("Open"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters(r.filter));
    dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.promptOverwrite);
    dialog.selectFile(QString::fromStdString(r.initialName));
    // Whole sizes and dates in the detail columns of Qt's own chooser.
    for (auto* view : dialog.findChildren<QTreeView*>()) {
        for (int c = 1; c < view->header()->count(); ++c) {
            view->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        }
    }
    dialog.resize(dialog.sizeHint().expandedTo({760, 440}));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdString();
}

}  // namespace vyl::qt
