// A drop-down list whose choice is asked about once: keys and the wheel on the closed list
// only move it (browsed), and the entry the user lands on is settled when the list is left or
// Enter is pressed on it (the commit handler). An entry picked from the open list is settled
// at once (picked).
#pragma once

#include <QComboBox>
#include <functional>
#include <span>
#include <string_view>

namespace vyl::qt {

class ChoiceList : public QComboBox {
    Q_OBJECT
  public:
    ChoiceList(const char* name, std::span<const std::string_view> items, QWidget* parent);

    // Settles a browsed entry (asking whatever it asks); returns whether one was waiting, in
    // which case Enter was for it rather than for the dialog's default button.
    void setCommitHandler(std::function<bool()> handler) { commit_ = std::move(handler); }

  signals:
    void browsed(int index);
    void picked(int index);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool commit();

    std::function<bool()> commit_;
    bool browsing_ = false;
};

}  // namespace vyl::qt
