// "About the Calvane VYL": product, version and legal notices.
#pragma once

#include <QDialog>

#include "shell/VersionInfo.h"

namespace vyl::qt {

class VYLAboutDlg : public QDialog {
    Q_OBJECT
  public:
    VYLAboutDlg(const VersionInfo& info, QWidget* parent = nullptr);
};

}  // namespace vyl::qt
