/*
 * Lists the kept versions of the current data file and opens the one picked. The command handler
 * asks for the versions, reports when there are none, and otherwise runs the dialog modally. The
 * dialog keeps its own copy of the versions only to bound-check the chosen row. The handler
 * indexes its own vector, which holds the same entries in the same order.
 */
#include "database/PreviousVersionsDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <filesystem>

#include "shell/MainFrame.h"

namespace vyl::qt {

PreviousVersionsDialog::PreviousVersionsDialog(const std::string& fileName,
                                               std::vector<KeptVersion> versions, QWidget* parent)
    : QDialog(parent), versions_(std::move(versions)) {
    setObjectName("PreviousVersionsDialog");
    setWindowTitle("Open Previous Version");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString("&Kept versions of %1, newest first:")
                                 .arg(QString::fromStdString(fileName).replace("&", "&&")),
                             this);
    list_ = new QListWidget(this);
    list_->setObjectName("versions");
    list_->setAccessibleName("Kept versions");
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    label->setBuddy(list_);
    for (const auto& v : versions_) {
        // Only the file name is shown, after the version's time and three spaces.
        const std::string name = std::filesystem::path(v.path).filename().string();
        list_->addItem(QString::fromStdString(v.when + "   " + name));
    }
    // Preselects the first and newest entry, so Open works without a click. On an empty list no
    // row becomes current, and chosen() gives -1.
    list_->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Open)->setText("&Open");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating an entry opens it, just like the Open button.
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    list_->setFocus();
    // Never narrower than 420 pixels.
    resize(std::max(sizeHint().width(), 420), sizeHint().height());
}

int PreviousVersionsDialog::chosen() const {
    const int row = list_->currentRow();
    // -1 when no row is current or when the row lies past the versions held.
    return row >= 0 && static_cast<std::size_t>(row) < versions_.size() ? row : -1;
}

void registerPreviousVersionCommand(MainFrame& frame) {
    frame.setCommandHandler(cmd::OpenPreviousVersion, [&frame] {
        const std::string current = frame.workspace().fileName;
        auto versions = ListPreviousVersions(frame.files(), current);
        const std::string shown = std::filesystem::path(current).filename().string();
        if (versions.empty()) {
            frame.prompter().show({"Open Previous Version",
                                   "No previous versions of " + shown + " are kept.",
                                   Icon::Information, Buttons::Ok});
            return;
        }
        PreviousVersionsDialog dialog(shown, versions, &frame);
        // A dismissed dialog and an accepted one with no row both end as a cancel in the status
        // bar.
        if (dialog.exec() != QDialog::Accepted || dialog.chosen() < 0) {
            frame.statusBar()->showMessage(QObject::tr("Open Previous Version cancelled."));
            return;
        }
        if (frame.behaviour().files().OpenPreviousVersion(
                versions[static_cast<std::size_t>(dialog.chosen())])) {
            frame.showStoredValuesNotice();
        }
        // Runs whether or not the open succeeded, so command states follow whatever the files core
        // now holds.
        frame.refreshCommands();
    });
}

}  // namespace vyl::qt
