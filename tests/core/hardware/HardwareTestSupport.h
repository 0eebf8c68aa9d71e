// Small builders for the hardware tests: ports, points on a port, and port dialogs answered
// from a script.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/ConfigImage.h"
#include "hardware/HardwareWinBehaviour.h"
#include "hardware/Ports.h"

namespace vyl::test {

inline hardware::PortEdit Port(std::uint8_t mode, std::uint32_t debounce = 100,
                               std::uint8_t timeUnits = 0, std::uint8_t options = 0,
                               std::uint32_t interval = 50) {
    hardware::PortEdit p;
    p.portMode = mode;
    p.debounce = debounce;
    p.timeUnits = timeUnits;
    p.portOptions = options;
    p.interval = interval;
    return p;
}

// A used point on a slot number (1-16) and port index, with a name and some other bytes set.
inline void PlacePoint(ConfigImage& image, std::size_t index, std::uint8_t slot, std::uint8_t port,
                       std::uint8_t type, std::string_view name = "PUMP") {
    auto p = image.point(index);
    p.set(point::name, name);
    p.set(point::slot, slot);
    p.set(point::port, port);
    p.set(point::pointType, type);
    p.set(point::disabled, 0);
    p.set(point::groupMask, 4);
    p.set(point::fahrenheit, 1);
    p.set(point::binMax, 255);
}

inline bool PointIsUsed(const ConfigImage& image, std::size_t index) {
    return image.point(index).get(point::pointType) != 0;
}

// Answers each port dialog from a script of steps run on the dialog's behaviour.
class ScriptedPortDialogs : public hardware::PortDialogRunner {
  public:
    using Step = std::function<void(hardware::CardDialogBehaviour&)>;
    std::deque<Step> steps;
    std::vector<std::string> opened;  // class names
    std::vector<std::string> captions;

    void run(hardware::CardDialogBehaviour& dialog) override {
        opened.emplace_back(dialog.ClassName());
        captions.push_back(dialog.Caption());
        if (steps.empty()) {
            throw std::logic_error("unscripted port dialog " + captions.back());
        }
        auto step = steps.front();
        steps.pop_front();
        step(dialog);
    }
};

}  // namespace vyl::test
