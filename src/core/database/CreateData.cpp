/*
 * Builds the two default images. ClearImage blanks the directory texts, the group, general and
 * hardware blocks and each point record, sets the point defaults, normalises, and then overrides
 * some general settings. StartupDefaultImage only normalises an all-zero image.
 */
#include "database/CreateData.h"

#include <algorithm>

namespace vyl {

void ClearImage(ConfigImage& image) {
    for (std::size_t d = 0; d < kDirectoryCount; ++d) {
        auto text = image.directory(d).get(directory::text);
        std::fill(text.begin(), text.end(), std::uint8_t{0});
        // Each directory text becomes a lone '&' followed by zeros.
        text[0] = '&';
    }
    for (BlockId id : {BlockId::Group, BlockId::General, BlockId::Hardware}) {
        auto b = image.block(id);
        std::fill(b.begin(), b.end(), std::uint8_t{0});
    }
    for (std::size_t p = 0; p < kPointCount; ++p) {
        auto rec = image.point(p);
        // Point records are zeroed one by one, and each then gets its defaults before
        // NormaliseImage runs.
        std::fill(rec.bytes().begin(), rec.bytes().end(), std::uint8_t{0});
        rec.set(point::disabled, 1);
        rec.set(point::binLowSetpoint, 0);
        rec.set(point::binHighSetpoint, 0);
        rec.set(point::binLowReset, 0);
        rec.set(point::binHighReset, 1);
    }
    NormaliseImage(image);

    // These are set after NormaliseImage, so they win over it. Because the general block was
    // zeroed above, SlaveFormat ends up as 3.
    auto gen = image.general();
    gen.set(general::DialToneDetect, 1);
    gen.set(general::SlaveFormat, static_cast<std::uint8_t>(gen.get(general::SlaveFormat) | 3));
    gen.set(general::SlaveBaudIndex, 5);
    gen.set(general::RingsBeforeAnswer, 2);
    gen.set(general::SlaveAddress, 1);
}

ConfigImage StartupDefaultImage() {
    ConfigImage image;
    NormaliseImage(image);
    return image;
}

}  // namespace vyl
