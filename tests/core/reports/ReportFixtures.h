// Images for the report tests.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"
#include "database/CreateData.h"
#include "directories/DigitCoding.h"
#include "reports/TextSurface.h"

namespace vyl::reports::test {

// Stores a directory's text as the unit holds it (zero-filled after it).
inline void SetDirectory(ConfigImage& image, std::size_t d, std::string_view stored) {
    auto t = image.directory(d).get(directory::text);
    std::fill(t.begin(), t.end(), std::uint8_t{0});
    std::copy(stored.begin(), stored.end(), t.begin());
}

inline void NamePoint(ConfigImage& image, std::size_t index, std::string_view name,
                      std::uint8_t mask = 0x01) {
    auto p = image.point(index);
    p.set(point::name, name);
    p.set(point::disabled, 0);
    p.set(point::groupMask, mask);
    p.set(point::slot, 1);
}

// An image that gives no warning: a named site, group 1 enabled and complete and calling
// directory A, which holds one Voice command, and one enabled, named point in group 1.
inline ConfigImage CleanImage() {
    ConfigImage image;
    CreateData create(image);
    auto g = image.general();
    g.set(general::SiteName, "NORTH SITE");
    g.set(general::SecurityLevel, 0);
    auto g1 = image.group(0);
    g1.set(group::GroupName, "PUMPS");
    g1.set(group::AckCode, EncodeDigits("123"));
    g1.set(group::InterrogateCode, EncodeDigits("456"));
    g1.set(group::GroupEnabled, 1);
    g1.set(group::ShortCycles, 5);
    g1.set(group::ShortTimer, 4);
    g1.set(group::LongTimer, 30);
    for (auto& b : g1.get(group::ShiftDirectory)) {
        b = 0;
    }
    SetDirectory(image, 0, "V&");
    NamePoint(image, 0, "PUMP FAIL");
    return image;
}

// The rows of one page as text.
template <class Generate>
std::vector<std::string> PageLines(Generate&& generate, int page) {
    PlainTextPage surface;
    generate(surface, page);
    return surface.lines();
}

}  // namespace vyl::reports::test
