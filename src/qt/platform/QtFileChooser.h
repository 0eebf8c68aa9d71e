// The platform's file dialogs behind the core's file chooser.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "platform/FileChooser.h"

namespace vyl::qt {

class QtFileChooser : public FileChooser {
  public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    std::optional<std::string> choose(const FileRequest& request) override;

    // "Data files (*.dat)|*.dat|" -> {"Data files (*.dat)"}.
    static QStringList nameFilters(const std::string& filter);

  private:
    QPointer<QWidget> owner_;
};

}  // namespace vyl::qt
