// The status bar's Caps Lock, Num Lock and overtype indicators. Caps and Num Lock are read
// from the X server where there is one, else followed from the lock keys pressed while the
// program has the keyboard. Insert pressed in a text field puts that field into overtype, in
// which a typed character replaces the one after the cursor; overtype ends when the field
// loses the focus. Insert anywhere else is that window's own key (Insert Line) and leaves
// every field as it was.
#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

class QLabel;
class QLineEdit;
class QStatusBar;

namespace vyl::qt {

// A named keyboard light ("Caps Lock", "Num Lock") on the X server; none where there is no X
// server or it does not know the name.
std::optional<bool> XServerIndicator(const char* name);

class KeyIndicators : public QObject {
  public:
    // Adds the three indicators to the bar; they follow the keyboard from then on.
    explicit KeyIndicators(QStatusBar& bar);

    bool capsLock() const { return caps_; }
    bool numLock() const { return num_; }
    // Whether the field with the focus is in overtype.
    bool overtype() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void readLocks();
    void show();

    QLabel* capsLabel_;
    QLabel* numLabel_;
    QLabel* overtypeLabel_;
    bool caps_ = false;
    bool num_ = false;
    // The field in overtype, while it has the focus.
    QPointer<QLineEdit> overtypeField_;
};

}  // namespace vyl::qt
