/*
 * Decides a point's type from the card in its slot and the mode or index of its port, and writes
 * the field values each type starts with. derivePointType reads the card-type table and port
 * records through SourceCardType and SourcePort. applyTypeDefaults writes common fields per type
 * family and, for analog and RF types, one row of a constant table chosen by analogRow and rfRow.
 * ApplyDerivedType joins the two and writes only when the type changes; ApplySourceDefaults
 * rewrites the defaults of the type already stored after a new source is chosen.
 */
#include "points/PointDefaults.h"

#include "hardware/CardTypes.h"
#include "points/PointTypes.h"

namespace vyl::points {

namespace {

namespace card = hardware::card;

// One row of defaults; an empty entry is a field the row does not write. Values are the
// 16-bit patterns to store (65535 in a signed field is stored as its bits).
struct DefaultRow {
    // Stored as signed words through asStored, except binMax, scaleRatio, decimalCode and
    // pointFlag69, which writeRow sets at their own types.
    std::optional<std::int32_t> binLowSetpoint;
    std::optional<std::int32_t> binHighSetpoint;
    std::optional<std::int32_t> decMaxScaled;
    std::optional<std::int32_t> binLowReset;
    std::optional<std::uint32_t> scaleRatio;
    std::optional<std::int32_t> binHighReset;
    std::optional<std::int32_t> decMinScaled;
    std::optional<std::int32_t> binMax;
    std::optional<std::int32_t> decLowSetpointScaled;
    std::optional<std::int32_t> decHighSetpointScaled;
    std::optional<std::uint8_t> decimalCode;
    std::optional<std::uint8_t> pointFlag69;
};

// Short name so table cells can mark a field the row leaves alone, as kModbusTotal does for its
// scaling columns.
constexpr std::nullopt_t no = std::nullopt;

// clang-format off
//                                     binLowSP binHighSP decMax binLowRst ratio    binHighRst decMin binMax decLowSP decHighSP dec flag69
constexpr DefaultRow kSupplyVoltage  {63,      191,      2000,  88,       0x07D7D7, 166,       0,     255,   500,     1500,     2,  no};
constexpr DefaultRow kTemperatureC   {147,     198,      6250,  159,      0x310505, 186,       -6250, 255,   1000,    3500,     2,  no};
constexpr DefaultRow kTemperatureF   {85,      193,      1440,  97,       0x08C8C8, 181,       -800,  255,   -50,     900,      1,  no};
constexpr DefaultRow kAnalog         {63,      191,      1000,  88,       0x03EBEB, 166,       0,     255,   250,     750,      1,  no};
constexpr DefaultRow kCurrent        {63,      191,      1000,  88,       0x03EBEB, 166,       0,     255,   250,     750,      2,  no};
constexpr DefaultRow kMinusVoltage   {51,      153,      -3000, 76,       0x0BC3C3, 128,       -6000, 255,   -5400,   -4200,    2,  no};
constexpr DefaultRow kVswr           {0,       102,      3500,  25,       0x09CDCD, 77,        1000,  255,   1000,    2000,     3,  no};
constexpr DefaultRow kModbusTotal    {0,       0,        no,    0,        no,       257,       0,     255,   no,      no,       0,  no};

// Forward power, by sensor (and range for the Sinclair sensors).
constexpr DefaultRow kFwdCelwave500  {3276,    65535,    5000,  3931,     0x001388, 64881,     0,     65535, 250,     5000,     1,  no};
constexpr DefaultRow kFwdDecibel1000 {1638,    65535,    9999,  2293,     0x00270F, 64881,     0,     65535, 250,     9999,     1,  no};
constexpr DefaultRow kFwdSinclair306Low {15723, 62833,   2000,  16351,    0x000826, 62206,     0,     62833, 500,     2000,     2,  0};
constexpr DefaultRow kFwdSinclairLow {16384,   65535,    2000,  17039,    0x0007D0, 64881,     0,     65535, 500,     2000,     2,  0};
constexpr DefaultRow kFwdSinclairFull{1654,    65535,    9900,  2309,     0x0026AC, 64881,     0,     65535, 250,     9900,     1,  no};
constexpr DefaultRow kFwdZetron100   {13107,   52428,    1000,  13631,    0x0004E2, 51904,     0,     52428, 250,     1000,     1,  no};
constexpr DefaultRow kFwdZetron400   {3276,    52428,    4000,  3800,     0x001388, 51904,     0,     52428, 250,     4000,     1,  no};
constexpr DefaultRow kFwdDecibel350  {4681,    65535,    3500,  11234,    0x000DAC, 40258,     0,     65535, 250,     3500,     1,  no};

// Reflected power, by sensor (and range). The Decibel 350 W row writes the forward row's
// 350.0 W maximum: its high setpoint count 46811 is 250.0 W on exactly that range, and a
// maximum left from an earlier kind of point would make its setpoints read wrongly.
constexpr DefaultRow kRefCelwave500  {0,       3276,     5000,  655,      0x001388, 2621,      0,     65535, 0,       250,      1,  no};
constexpr DefaultRow kRefDecibel1000 {0,       1638,     9999,  0,        0x00270F, 983,       0,     65535, 0,       250,      1,  no};
constexpr DefaultRow kRefSinclair306Low {0,    15723,    2000,  628,      0x000824, 15095,     0,     62883, 0,       500,      2,  0};
constexpr DefaultRow kRefSinclairLow {0,       16384,    2000,  655,      0x0007D0, 15729,     0,     65535, 0,       500,      2,  0};
constexpr DefaultRow kRefSinclairFull{0,       1654,     9900,  655,      0x0026AC, 999,       0,     65535, 0,       250,      1,  0};
constexpr DefaultRow kRefZetron100   {0,       13107,    1000,  524,      0x0004E2, 12583,     0,     52428, 0,       250,      1,  0};
constexpr DefaultRow kRefZetron400   {0,       3276,     4000,  524,      0x001388, 2752,      0,     52428, 0,       250,      1,  0};
constexpr DefaultRow kRefDecibel350  {0,       46811,    3500,  11234,    0x000D7F, 40258,     0,     65535, 0,       2500,     1,  no};
// clang-format on

std::int16_t asStored(std::int32_t v) {
    // Keeps the low 16 bits and reads them as signed: 65535 is stored as -1 and 64881 as -655,
    // while -6250 passes through unchanged.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

void writeRow(RecordRef rec, const DefaultRow& row) {
    // Skips empty cells, so a row overwrites only the fields it names and everything else keeps
    // what the caller or an earlier type left.
    auto word = [&rec](SWordField f, const std::optional<std::int32_t>& v) {
        if (v) {
            rec.set(f, asStored(*v));
        }
    };
    word(point::binLowSetpoint, row.binLowSetpoint);
    word(point::binHighSetpoint, row.binHighSetpoint);
    word(point::decMaxScaled, row.decMaxScaled);
    word(point::binLowReset, row.binLowReset);
    if (row.scaleRatio) {
        rec.set(point::scaleRatio, *row.scaleRatio);
    }
    word(point::binHighReset, row.binHighReset);
    word(point::decMinScaled, row.decMinScaled);
    if (row.binMax) {
        // binMax is passed as an unsigned 16-bit value rather than through asStored.
        rec.set(point::binMax, static_cast<std::uint16_t>(*row.binMax));
    }
    word(point::decLowSetpointScaled, row.decLowSetpointScaled);
    word(point::decHighSetpointScaled, row.decHighSetpointScaled);
    if (row.decimalCode) {
        rec.set(point::decimalCode, *row.decimalCode);
    }
    if (row.pointFlag69) {
        rec.set(point::pointFlag69, *row.pointFlag69);
    }
}

// The row of an RF power point; nothing for a sensor code without one.
const DefaultRow* rfRow(bool reflected, std::uint8_t sensorCode, bool fullRange) {
    // A null result makes applyTypeDefaults keep only its common analog fields for an unknown
    // sensor code.
    switch (sensorCode) {
        case sensor::Celwave500:
            return reflected ? &kRefCelwave500 : &kFwdCelwave500;
        case sensor::Decibel1000:
            return reflected ? &kRefDecibel1000 : &kFwdDecibel1000;
        case sensor::Sinclair206:
        case sensor::Sinclair306:
        case sensor::Sinclair406:
            // The three Sinclair codes share one full-range row; in the low range the 306 has its
            // own pair and the 206 and 406 share another.
            if (fullRange) {
                return reflected ? &kRefSinclairFull : &kFwdSinclairFull;
            }
            if (sensorCode == sensor::Sinclair306) {
                return reflected ? &kRefSinclair306Low : &kFwdSinclair306Low;
            }
            return reflected ? &kRefSinclairLow : &kFwdSinclairLow;
        case sensor::Zetron100:
            return reflected ? &kRefZetron100 : &kFwdZetron100;
        case sensor::Zetron400:
            return reflected ? &kRefZetron400 : &kFwdZetron400;
        case sensor::Decibel350:
            return reflected ? &kRefDecibel350 : &kFwdDecibel350;
        default:
            return nullptr;
    }
}

const DefaultRow* analogRow(RecordRef rec, std::uint8_t t, std::uint8_t portArgument,
                            const ConfigImage& image) {
    switch (t) {
        case type::Battery:
        case type::PlusVoltage:
            return &kSupplyVoltage;
        case type::Temperature:
            // portArgument is the Celsius/Fahrenheit choice here: 0 picks the Celsius row, any
            // other value the Fahrenheit one.
            return portArgument != 0 ? &kTemperatureF : &kTemperatureC;
        case type::Analog:
        case type::ModbusAnalog:
            return &kAnalog;
        case type::Current:
            return &kCurrent;
        case type::MinusVoltage:
            return &kMinusVoltage;
        case type::Vswr:
            return &kVswr;
        case type::ModbusTotalizer:
            return &kModbusTotal;
        case type::ForwardPower:
        case type::ReflectedPower: {
            // A port outside the block reads as a port record of zeros: a Celwave sensor.
            auto port = SourcePort(image, rec.get(point::slot), portArgument);
            const std::uint8_t mode = port ? port->get(vyl::port::portMode) : 0;
            // Any non-zero timeUnits byte of the source port counts as full range; only the
            // Sinclair cases in rfRow look at it.
            const std::uint8_t range = port ? port->get(vyl::port::timeUnits) : 0;
            // Only the low nibble of the port mode is taken as the sensor code.
            return rfRow(t == type::ReflectedPower, mode & 0x0F, range != 0);
        }
        default:
            return nullptr;
    }
}

bool usesAnalogDefaults(std::uint8_t t) {
    // External has no case in analogRow, so it gets only the common analog fields and no row.
    return IsAnalogFamily(t) || IsRfFamily(t) || t == type::ModbusTotalizer || t == type::External;
}

// Shared by counters, audio and outputs; decimalCode is left to the caller because audio does not
// set it.
void writeCounterDefaults(RecordRef rec) {
    rec.set(point::binLowSetpoint, 0);
    rec.set(point::binHighSetpoint, 0);
    rec.set(point::decMaxScaled, 1000);
    rec.set(point::binLowReset, 0);
    rec.set(point::scaleRatio, 0x03EBEB);
    rec.set(point::binHighReset, 257);
    rec.set(point::binMax, 255);
    rec.set(point::disabled, 1);
    rec.set(point::latched, 0);
    rec.set(point::groupMask, 1);
}

std::uint8_t typeOfDigitalInput(std::uint8_t portMode) {
    // Only the low nibble selects the type; codes 4 to 15 give Unused.
    switch (portMode & 0x0F) {
        case 0:
            return type::Digital;
        case 1:
            return type::Watchdog;
        case 2:
            return type::Interval;
        case 3:
            return type::Totalizer;
        default:
            return type::Unused;
    }
}

// Modes 2 and 3 are not written by the card window and count as standard outputs, as the
// port list shows them.
std::uint8_t typeOfOutput(std::uint8_t portMode) {
    return (portMode & 0x0F) == 1 ? type::TimerOutput : type::StandardOutput;
}

}  // namespace

std::uint8_t SourceCardType(const ConfigImage& image, std::uint8_t slot) {
    // Slots are numbered from 1; 0 and anything past kSlotCount name no card.
    if (slot < 1 || slot > kSlotCount) {
        return card::Empty;
    }
    return image.cardTypeOfSlot(std::size_t{slot} - 1);
}

std::optional<ConstRecordRef> SourcePort(const ConfigImage& image, std::uint8_t slot,
                                         std::uint8_t port) {
    // Both checks pass before any indexing, so a slot past kSlotCount or a port of kPortsPerSlot
    // or more returns nothing instead of reading a neighbouring record.
    if (slot < 1 || slot > kSlotCount || port >= kPortsPerSlot) {
        return std::nullopt;
    }
    return image.port(std::size_t{slot} - 1, port);
}

std::uint8_t derivePointType(ConstRecordRef rec, const ConfigImage& image) {
    const std::uint8_t stored = rec.get(point::pointType);
    // Modbus points are returned as stored without their slot or port being looked at.
    if (IsModbus(stored)) {
        return stored;
    }
    const std::uint8_t slot = rec.get(point::slot);
    const std::uint8_t portIndex = rec.get(point::port);
    auto port = SourcePort(image, slot, portIndex);
    // A slot or port outside the block gives Unused before the card type is read.
    if (!port) {
        return type::Unused;
    }
    switch (SourceCardType(image, slot)) {
        case card::DigitalInput:
            return typeOfDigitalInput(port->get(vyl::port::portMode));
        case card::AnalogInput:
            // Ports 8, 9 and 10 get fixed types; every other port, including those above 10, is a
            // general analog point.
            switch (portIndex) {
                case 8:
                    return type::PlusVoltage;
                case 9:
                    return type::Current;
                case 10:
                    return type::MinusVoltage;
                default:
                    return type::Analog;
            }
        case card::RfInput:
            // An RF point keeps whichever RF type it has, so a forward or reflected choice
            // survives; otherwise ports 0-7 become forward power and 8 and above VSWR.
            if (IsRfFamily(stored)) {
                return stored;
            }
            return portIndex < 8 ? type::ForwardPower : type::Vswr;
        case card::OpenCollectorOutput:
        case card::RelayOutput:
            return typeOfOutput(port->get(vyl::port::portMode));
        case card::Processor:
            // Only the first three processor ports carry a point; any higher port is unused.
            switch (portIndex) {
                case 0:
                    return type::Battery;
                case 1:
                    return type::Temperature;
                case 2:
                    return type::AudioMonitor;
                default:
                    return type::Unused;
            }
        default:
            return type::Unused;
    }
}

void applyTypeDefaults(RecordRef rec, std::uint8_t t, std::uint8_t portArgument,
                       const ConfigImage& image) {
    // The branches are tried in this order and at most one runs; a type none of them matches gets
    // only pointType.
    if (IsDigitalFamily(t)) {
        rec.set(point::latched, 0);
        rec.set(point::groupMask, 1);
        rec.set(point::disabled, 1);
        rec.set(point::binLowSetpoint, 0);
        rec.set(point::binHighSetpoint, 0);
        rec.set(point::pointFlag40, 1);
        rec.set(point::binHighReset, 1);
        rec.set(point::binLowReset, 0);
    } else if (t == type::Totalizer || t == type::Interval || IsAudio(t)) {
        writeCounterDefaults(rec);
        // Audio points keep their decimalCode; totalizers and intervals get 0.
        if (!IsAudio(t)) {
            rec.set(point::decimalCode, 0);
        }
    } else if (IsOutput(t)) {
        writeCounterDefaults(rec);
        rec.set(point::decimalCode, 0);
        // Outputs clear pointFlag40, which the digital branch sets to 1.
        rec.set(point::pointFlag40, 0);
    } else if (usesAnalogDefaults(t)) {
        rec.set(point::latched, 0);
        rec.set(point::groupMask, 1);
        rec.set(point::disabled, 1);
        rec.set(point::binHighSetpoint, 0);
        rec.set(point::binMin, 0);
        rec.set(point::binMax, 255);
        rec.set(point::decMinScaled, 0);
        rec.set(point::binLowReset, 0);
        rec.set(point::unitPrefix, 0);
        rec.set(point::unitCode, 0);
        rec.set(point::unitRate, 0);
        // The row is written after the common zeros, so its binHighSetpoint, binMax, decMinScaled
        // and binLowReset replace them; for kAnalog binHighSetpoint ends as 191 and binMax as 255.
        if (const DefaultRow* row = analogRow(rec, t, portArgument, image)) {
            writeRow(rec, *row);
        }
        if (t == type::Temperature) {
            rec.set(point::fahrenheit, portArgument != 0 ? 1 : 0);
        }
        // unitCode was zeroed above, so types without a case here are left with 0.
        switch (t) {
            case type::Battery:
            case type::PlusVoltage:
            case type::MinusVoltage:
                rec.set(point::unitCode, 14);
                break;
            case type::Current:
                rec.set(point::unitCode, 15);
                break;
            case type::Temperature:
                rec.set(point::unitCode, 18);
                break;
            case type::ForwardPower:
            case type::ReflectedPower:
                rec.set(point::unitCode, 16);
                break;
            default:
                break;
        }
    }
    // Written last for every type, including those no branch changed.
    rec.set(point::pointType, t);
}

std::uint8_t ApplyDerivedType(RecordRef rec, const ConfigImage& image) {
    const std::uint8_t stored = rec.get(point::pointType);
    // An unused point is never retyped, even when its slot and port now name a source.
    if (stored == type::Unused) {
        return type::Unused;
    }
    const std::uint8_t derived = derivePointType(AsConst(rec), image);
    // Defaults are written only on a real change, so a point whose type already matches keeps its
    // edited fields, and an underivable point keeps its stored type and bytes.
    if (derived != type::Unused && derived != stored) {
        // Non-RF types get 0, so a point newly derived as temperature starts with the Celsius row.
        const std::uint8_t portArgument = IsRfFamily(derived) ? rec.get(point::port) : 0;
        applyTypeDefaults(rec, derived, portArgument, image);
    }
    // Can differ from the stored type when it is Unused, which is what the list shows.
    return derived;
}

void ApplySourceDefaults(RecordRef rec, const ConfigImage& image) {
    const std::uint8_t t = rec.get(point::pointType);
    // Forward power needs the port to find its sensor and range; VSWR's row does not depend on it.
    if (t == type::ForwardPower || t == type::Vswr) {
        applyTypeDefaults(rec, t, rec.get(point::port), image);
        return;
    }
    // Every other type here gets portArgument 0; types in none of these families are left as they
    // are.
    if (IsDigitalFamily(t) || IsAnalogFamily(t) || t == type::External || IsCounterFamily(t) ||
        IsOutput(t) || IsAudio(t)) {
        applyTypeDefaults(rec, t, 0, image);
    }
}

}  // namespace vyl::points
