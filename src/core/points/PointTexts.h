// Texts and derived numbers of points: spoken units, totalizer formats, group and DTMF tag
// fields, output codes, Modbus register numbers and the captions of the point dialogs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"

namespace vyl::points {

// ---- Spoken units ----

struct UnitCodes {
    std::uint8_t prefix = 0;
    std::uint8_t unit = 0;
    std::uint8_t rate = 0;
    friend bool operator==(const UnitCodes&, const UnitCodes&) = default;
};

UnitCodes UnitCodesOf(ConstRecordRef point);
void SetUnitCodes(RecordRef point, const UnitCodes& codes);

// The texts of the "UNITS: " preview, by code (index 0 adds nothing).
inline constexpr std::array<std::string_view, 8> kPrefixPreview = {
    "", "THOUSAND ", "MILLION ", "MILLI ", "CENTI ", "KILO ", "MEGA ", "GIGA "};
inline constexpr std::array<std::string_view, 19> kUnitPreview = {
    "",       "CUBIC METERS ", "CUBIC YARDS ", "CUBIC FEET ", "PSI ",    "POUNDS ", "METERS ",
    "RPM ",   "GALLONS ",      "BARRELS ",     "LITRES ",     "INCHES ", "FEET ",   "kPa ",
    "VOLTS ", "AMPS ",         "WATTS ",       "GRAMS ",      "DEGREES "};
inline constexpr std::array<std::string_view, 5> kRatePreview = {"", "PER DAY ", "PER HOUR ",
                                                                 "PER MINUTE ", "PER SECOND"};

// The texts of the dialogs' "Units: " line, by code.
inline constexpr std::array<std::string_view, 8> kPrefixLine = {
    "", "Thousand ", "Million ", "Milli ", "Centi ", "Kilo ", "Mega ", "Giga "};
inline constexpr std::array<std::string_view, 19> kUnitLine = {
    "",       "Cubic Meters ", "Cubic Yards ", "Cubic Feet ", "PSI ",    "Pounds ", "Meters ",
    "RPM ",   "Gallons ",      "Barrels ",     "Litres ",     "Inches ", "Feet ",   "kPa ",
    "Volts ", "Amps ",         "Watts ",       "Grams ",      "Degrees "};
inline constexpr std::array<std::string_view, 5> kRateLine = {"", "per Day ", "per Hour ",
                                                              "per Minute ", "per Second"};

// The lists of the units dialog. Prefix and suffix items are in code order; the unit list is
// alphabetical and kUnitItemCodes maps each item to its code.
inline constexpr std::array<std::string_view, 8> kPrefixItems = {
    "NONE", "THOUSAND", "MILLION", "MILLI", "CENTI", "KILO", "MEGA", "GIGA"};
inline constexpr std::array<std::string_view, 19> kUnitItems = {
    "NONE",   "AMPS",    "BARRELS", "CUBIC FEET", "CUBIC METERS", "CUBIC YARDS", "DEGREES",
    "FEET",   "GALLONS", "GRAMS",   "INCHES",     "kPa",          "LITRES",      "METERS",
    "POUNDS", "PSI",     "RPM",     "VOLTS",      "WATTS"};
inline constexpr std::array<std::uint8_t, 19> kUnitItemCodes = {0,  15, 9,  3, 1, 2, 18, 12, 8, 17,
                                                                11, 13, 10, 6, 5, 4, 7,  14, 16};
inline constexpr std::array<std::string_view, 5> kRateItems = {"NONE", "PER DAY", "PER HOUR",
                                                               "PER MINUTE", "PER SECOND"};

// The unit list item of a code; -1 for a code the list does not hold.
int UnitItemOfCode(std::uint8_t code);

// "UNITS: " and the three preview texts. A code outside its table adds nothing.
std::string UnitsPreview(const UnitCodes& codes);
// "Units: " and the three line texts, or "Units: None" when none of them names anything.
std::string UnitsLine(const UnitCodes& codes);

// ---- Totalizer display formats: the list index is stored in decimalCode ----
inline constexpr std::array<std::string_view, 5> kTotalizerFormats = {"XXXXX.", "XXXX.Y", "XXX.YY",
                                                                      "XX.YYY", "X.YYYY"};

// ---- Alarm group ----
inline constexpr std::array<std::string_view, 8> kGroupItems = {"1", "2", "3", "4",
                                                                "5", "6", "7", "8"};
// The group list index (0-7) of a stored mask: the single bit set; 0 and masks with several
// bits set read as group 1.
int GroupIndexOfMask(std::uint8_t mask);

// ---- DTMF tag ----
inline constexpr std::size_t kDtmfTagLength = 7;
// The stored tag as keypad characters.
std::string DtmfTagKeys(ConstRecordRef point);

// ---- Point numbers, output codes and Modbus registers ----

// The point number in three digits: 5 -> "005", 87 -> "087", 240 -> "240".
std::string ThreeDigitNumber(std::size_t pointNumber);

// "00" + three digits for a coil register, "40" + three digits for analog and totalizer
// registers; empty for a type that is no Modbus register.
std::string ModbusRegisterNumber(std::uint8_t pointType, std::size_t pointNumber);

// The ControlCode of the general settings as keypad characters, when its first 7 stored
// characters make exactly three; nothing otherwise.
std::optional<std::string> ControlCodeKeys(const ConfigImage& image);

// ---- Captions of the point dialogs: "POINT " + number + kind + source ----
// pointIndex is 0-239; image supplies the card types and port records.
std::string DigitalDialogCaption(const ConfigImage& image, ConstRecordRef point,
                                 std::size_t pointIndex);
std::string AnalogDialogCaption(const ConfigImage& image, ConstRecordRef point,
                                std::size_t pointIndex);
std::string TotalDialogCaption(const ConfigImage& image, ConstRecordRef point,
                               std::size_t pointIndex);
std::string IntervalPointDialogCaption(const ConfigImage& image, ConstRecordRef point,
                                       std::size_t pointIndex);
std::string OutputPointDialogCaption(const ConfigImage& image, ConstRecordRef point,
                                     std::size_t pointIndex);

}  // namespace vyl::points
