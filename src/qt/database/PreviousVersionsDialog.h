// "Open Previous Version": the kept versions of the current data file, newest first; the
// chosen one opens as a restore of that file (see DataFiles::OpenPreviousVersion).
#pragma once

#include <QDialog>
#include <vector>

#include "database/PreviousVersions.h"

class QListWidget;

namespace vyl::qt {

class MainFrame;

class PreviousVersionsDialog : public QDialog {
    Q_OBJECT
  public:
    PreviousVersionsDialog(const std::string& fileName, std::vector<KeptVersion> versions,
                           QWidget* parent = nullptr);
    // The chosen version's index, or -1.
    int chosen() const;
    QListWidget* list() const { return list_; }

  private:
    std::vector<KeptVersion> versions_;
    QListWidget* list_ = nullptr;
};

// The File menu's "Open Previous Version..." command.
void registerPreviousVersionCommand(MainFrame& frame);

}  // namespace vyl::qt
