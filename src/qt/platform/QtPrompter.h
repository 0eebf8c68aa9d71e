// Message boxes and the discard confirmation, shown as real modal dialogs over the window
// they are about.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/Prompter.h"

namespace vyl::qt {

class QtPrompter : public Prompter {
  public:
    // The window that owns the boxes when no dialog or editor window is active (none for
    // ownerless messages).
    void setOwner(QWidget* owner) { owner_ = owner; }
    Answer show(const Message& message) override;
    DiscardAnswer confirmDiscard(const std::string& subject) override;

    // What a box is about: the active modal dialog, else the editor window (a sub-window of
    // the main frame) or window that has the focus, else the owner.
    QWidget* parentForBox() const;

  private:
    QPointer<QWidget> owner_;
};

// Keeps a dialog centred on a widget when it shows (a dialog parented to a sub-window would
// otherwise centre on the whole frame).
void centreOnShow(QWidget* dialog, QWidget* over);

}  // namespace vyl::qt
