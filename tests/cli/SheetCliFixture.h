// vylctl in a scratch folder that holds site.dat, a database with a point of every kind.
#pragma once

#include <algorithm>
#include <set>
#include <string>

#include "CliFixture.h"
#include "SheetDatabase.h"

namespace vyl::test {

struct SheetCli : CliFixture {
    ConfigImage site = SheetDatabase();

    void SetUp() override {
        CliFixture::SetUp();
        save("site.dat", site);
    }
    std::string text(const char* name) const {
        const auto bytes = read(name);
        return {bytes.begin(), bytes.end()};
    }
    void writeText(const char* name, const std::string& s) const {
        write(name, {s.begin(), s.end()});
    }
    ConfigImage load(const char* name) const {
        ConfigImage image;
        const auto bytes = read(name);
        EXPECT_EQ(bytes.size(), image.fileBytes().size());
        std::copy_n(bytes.begin(), std::min(bytes.size(), image.fileBytes().size()),
                    image.fileBytes().begin());
        return image;
    }
    // The points whose records differ between two images.
    static std::set<std::size_t> changedPoints(const ConfigImage& a, const ConfigImage& b) {
        std::set<std::size_t> points;
        for (std::size_t i = 0; i < kPointCount; ++i) {
            const auto x = a.point(i).bytes();
            if (!std::equal(x.begin(), x.end(), b.point(i).bytes().begin())) {
                points.insert(i + 1);
            }
        }
        return points;
    }
};

}  // namespace vyl::test
