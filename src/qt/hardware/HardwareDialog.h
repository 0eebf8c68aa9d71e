// "MAIN CHASSIS", "EXPANDER 1", "EXPANDER 2": the five slots of a chassis with their card
// types, a button per slot that opens its card window, and "PROCESSOR" on the main chassis.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>

#include "hardware/HardwareDialogBehaviour.h"
#include "hardware/HardwareWin.h"
#include "shell/ChoiceList.h"

class QComboBox;
class QDialogButtonBox;
class QPushButton;

namespace vyl::qt {

class HardwareDialog : public QDialog {
    Q_OBJECT
  public:
    HardwareDialog(Workspace& ws, Prompter& prompter, std::size_t chassis, CommandFlags* flags,
                   QWidget* parent = nullptr);

    hardware::HardwareDialogBehaviour& behaviour() { return behaviour_; }
    ChoiceList* slotList(std::size_t position) const { return lists_.at(position); }
    QPushButton* slotButton(std::size_t position) const { return buttons_.at(position); }
    // Null on the expanders.
    QPushButton* processorButton() const { return processor_; }
    // The open card window, if any.
    HardwareWin* cardWindow() const { return cardWindow_.data(); }
    // Handed to each card window that opens (tests answer the port dialogs with it).
    void setPortDialogHook(HardwareWin::PortDialogHook hook) { hook_ = std::move(hook); }

    void openCard(std::size_t position);
    void openProcessor();

    void accept() override;
    void reject() override;

  private:
    void cardTypeChosen(std::size_t position, int choice);
    // The lists show what the behaviour's rows show.
    void showChoices();
    void showCardWindow(const HardwareWin::BehaviourFactory& make);
    void focusAfterCardWindow();
    void refreshButtons();
    // A card window still open closes (as cancelled) first; false when it stays open.
    bool closeCardWindow();

    hardware::HardwareDialogBehaviour behaviour_;
    std::array<ChoiceList*, hardware::kSlotsPerChassis> lists_{};
    std::array<QPushButton*, hardware::kSlotsPerChassis> buttons_{};
    QPushButton* processor_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPointer<HardwareWin> cardWindow_;
    HardwareWin::PortDialogHook hook_;
};

}  // namespace vyl::qt
