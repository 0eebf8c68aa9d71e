// A database with every record in use: the worst case for the reports.
#pragma once

#include <string>

#include "database/CreateData.h"
#include "directories/DigitCoding.h"
#include "hardware/Ports.h"
#include "points/Analog.h"
#include "points/PointTypes.h"

namespace vyl::bench {

// The variant changes the site name (variant % 100), the card rotation, which groups are enabled
// or carry an ack code, the mix of directory lines and which points are unnamed. Different
// variants therefore give files with different contents. The default variant is 0.
inline ConfigImage FullDatabase(unsigned variant = 0) {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, "BENCH SITE " + std::to_string(variant % 100));
    const std::uint8_t cards[] = {hardware::card::DigitalInput, hardware::card::AnalogInput,
                                  hardware::card::RfInput, hardware::card::OpenCollectorOutput,
                                  hardware::card::RelayOutput};
    // Fifteen slots, where slot s takes cards[(s + variant) % 5]. With variant 2, slot 0 gets the
    // open-collector output card. The slot's ports are reset after its card type is set.
    for (std::size_t s = 0; s < 15; ++s) {
        const std::uint8_t c = cards[(s + variant) % 5];
        image.setCardTypeOfSlot(s, c);
        hardware::resetSlotPorts(image, s, c);
    }
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        auto r = image.group(g);
        // A group is disabled when (g + variant) % 3 is 0. It is left without an ack code when (g
        // + variant) % 4 is 0.
        r.set(group::GroupEnabled, static_cast<std::uint8_t>((g + variant) % 3 != 0));
        r.set(group::AckCode, (g + variant) % 4 ? EncodeDigits("12") : "");
    }
    // Twenty lines of Dial, TAP and Voice in every directory: many default-value and order
    // warnings.
    for (std::size_t d = 0; d < kDirectoryCount; ++d) {
        std::string text;
        for (std::size_t l = 0; l < 20; ++l) {
            // Two lines in every three take the TAP form and the third takes the dial form,
            // shifted by directory and variant.
            text += (l + d + variant) % 3 ? "P::::H" + EncodeTap("0000") + "V&" : "P12W5VF.54321&";
        }
        auto t = image.directory(d).get(directory::text);
        // Cut to 255 bytes before the copy into the directory's text field.
        text.resize(std::min<std::size_t>(text.size(), 255));
        std::copy(text.begin(), text.end(), t.begin());
    }
    for (std::size_t i = 0; i < kPointCount; ++i) {
        points::AnalogEntry e;
        e.pointType = points::type::Analog;
        e.binMinText = "0";
        e.binMaxText = "255";
        e.decMinText = "0.0";
        e.decMaxText = std::to_string(100 + i) + ".0";
        e.lowSetpointText = "25.0";
        e.highSetpointText = "75.0";
        e.hysteresisPercentage = 5;
        e.hysteresisIndex = 3;
        // The calibration text is turned into values, then stored into the record. Each point's
        // decimal maximum differs (100.0 for the first point, 101.0 for the second), so no two
        // calibrations are the same.
        points::Analog::FromText(e);
        auto p = image.point(i);
        points::StoreCalibration(e, p);
        p.set(point::pointType, points::type::Analog);
        // A point is left unnamed when (i + variant) % 7 is 0.
        p.set(point::name, (i + variant) % 7 ? "ANALOG POINT " + std::to_string(i + 1) : "");
        p.set(point::disabled, 0);
        p.set(point::slot, 2);
        p.set(point::port, static_cast<std::uint8_t>(i % 8));
        // Each point goes into exactly one group, cycling through the eight mask bits by point
        // index.
        p.set(point::groupMask, static_cast<std::uint8_t>(1u << (i % 8)));
        p.set(point::latched, 1);
        p.set(point::dtmfTag, EncodeDigits("12#"));
    }
    return image;
}

}  // namespace vyl::bench
