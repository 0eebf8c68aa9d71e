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

    // What a box is about: windowForPrompt, with the owner as the last resort.
    QWidget* parentForBox() const;

  private:
    QPointer<QWidget> owner_;
};

// The window a box or chooser asked for now is about: the active modal dialog (or a window
// it opened that is the active one), else the editor window (a sub-window of the main frame)
// or window that has the focus, else the active window, else `fallback`.
QWidget* windowForPrompt(QWidget* fallback);

// Keeps a dialog centred on a widget when it shows (a dialog parented to a sub-window would
// otherwise centre on the whole frame).
void centreOnShow(QWidget* dialog, QWidget* over);

}  // namespace vyl::qt
