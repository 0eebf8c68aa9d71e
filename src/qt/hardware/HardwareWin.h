// The card window ("SLOT 7 - DIGITAL INPUT CARD"): the ports of one card as coloured
// fixed-pitch lines, a menu bar and pop-up menu, and the keys to move and edit.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "hardware/HardwareWinBehaviour.h"
#include "shell/ListingView.h"

class QMenuBar;

namespace vyl::qt {

class HardwareWin : public QWidget, private hardware::PortDialogRunner {
    Q_OBJECT
  public:
    // The behaviour is made by the hardware dialog with this window as its dialog runner:
    // make(runner) is called once, from the constructor.
    using BehaviourFactory =
        std::function<std::unique_ptr<hardware::HardwareWinBehaviour>(hardware::PortDialogRunner&)>;
    HardwareWin(const BehaviourFactory& make, QWidget* parent);
    ~HardwareWin() override;

    // Null when the hardware dialog refused to open the window (an empty slot).
    hardware::HardwareWinBehaviour* behaviour() const { return behaviour_.get(); }
    ListingView* listing() const { return listing_; }
    QMenuBar* menuBar() const { return menuBar_; }

    // Runs a port dialog; tests replace the modal dialog with their own.
    using PortDialogHook = std::function<void(hardware::CardDialogBehaviour&)>;
    void setPortDialogHook(PortDialogHook hook) { hook_ = std::move(hook); }

    void exitAndSave();
    void cancel();
    void editLine();
    void handleKey(hardware::CardKey key);
    void selectLine(int line);
    void showLineMenu(int line, const QPoint& globalPos);

  signals:
    void closed();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void run(hardware::CardDialogBehaviour& dialog) override;
    void placeWindow();
    void showLines();

    std::unique_ptr<hardware::HardwareWinBehaviour> behaviour_;
    PortDialogHook hook_;
    QMenuBar* menuBar_;
    ListingView* listing_;
    bool closing_ = false;
};

}  // namespace vyl::qt
