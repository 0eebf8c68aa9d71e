// Message boxes and the discard confirmation, shown as real modal dialogs.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Prompter.h"

namespace vyl::qt {

class QtPrompter : public Prompter {
  public:
    // The window that owns the boxes (none for ownerless messages).
    void setOwner(QWidget* owner) { owner_ = owner; }
    Answer show(const Message& message) override;
    DiscardAnswer confirmDiscard(const std::string& subject) override;

  private:
    QPointer<QWidget> owner_;
};

}  // namespace vyl::qt
