// Any 80 bytes read as an analog point record: loading it as a card input or as a Modbus
// register, turning the texts into counts and back, the reset previews and both calibration
// dialogs' OK run without a crash or undefined behaviour, whatever the counts, spans and
// scale code hold, and every text stays within the entry's width.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "points/CalibDialogBehaviour.h"
#include "points/ModbusCalibDialogBehaviour.h"

namespace {

class RefusingPrompter : public vyl::Prompter {
  public:
    vyl::Answer show(const vyl::Message& m) override {
        return m.buttons == vyl::Buttons::Ok ? vyl::Answer::Ok : vyl::Answer::No;
    }
    vyl::DiscardAnswer confirmDiscard(const std::string&) override {
        return vyl::DiscardAnswer::Keep;
    }
};

class NoFiles : public vyl::FileStore {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string&, std::size_t) override {
        return std::nullopt;
    }
    bool write(const std::string&, std::span<const std::uint8_t>) override { return false; }
    bool append(const std::string&, std::span<const std::uint8_t>) override { return false; }
    bool remove(const std::string&) override { return true; }
};

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void requireWidths(const vyl::points::AnalogEntry& e) {
    using vyl::points::kAnalogTextLength;
    for (const std::string* t :
         {&e.binMaxText, &e.binMinText, &e.decMaxText, &e.decMinText, &e.lowSetpointText,
          &e.highSetpointText, &e.lowResetText, &e.highResetText}) {
        require(t->size() <= kAnalogTextLength);
    }
    require(e.hysteresisIndex >= 0 && e.hysteresisIndex < 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl;
    using namespace vyl::points;
    static Workspace ws;
    std::span<std::uint8_t> record = ws.image.point(0).bytes();
    for (std::size_t i = 0; i < record.size(); ++i) {
        record[i] = i < size ? data[i] : 0;
    }
    const ConstRecordRef point = ReadOnly(ws.image.point(0));

    AnalogEntry entry;
    Analog analog(point, entry);
    requireWidths(entry);
    for (int i = -1; i <= 10; ++i) {
        AnalogEntry e = entry;
        e.hysteresisIndex = i;
        Analog::PreviewResets(e);
        Analog::FromText(e);
        Analog::ToText(e);
        requireWidths(e);
    }

    AnalogEntry modbus;
    ModbusAnalog registerConversion(point, modbus);
    requireWidths(modbus);
    ModbusAnalog::PreviewResets(modbus);
    ModbusAnalog::FromText(modbus);
    ModbusAnalog::ToText(modbus);
    requireWidths(modbus);

    RefusingPrompter prompter;
    NoFiles files;
    CalibDialogBehaviour calib(entry, point, ws, files, prompter);
    calib.FieldFocused();
    (void)calib.Ok();
    (void)calib.Ok();
    (void)calib.ToggleDisplay();
    (void)calib.Ok();
    ModbusCalibDialogBehaviour modbusCalib(modbus, prompter);
    modbusCalib.FieldFocused();
    (void)modbusCalib.Ok();
    (void)modbusCalib.Ok();
    return 0;
}
