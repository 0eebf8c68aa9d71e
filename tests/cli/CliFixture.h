// vylctl run in-process in a scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "database/ConfigImage.h"

namespace vyl::test {

// Gives each test a fresh folder made by mkdtemp, removed with everything in it after the test,
// and captures what the CLI prints in out and err.
struct CliFixture : testing::Test {
    std::filesystem::path dir;
    std::ostringstream out, err;

    void SetUp() override {
        char tmpl[] = "/tmp/vyl-cli-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Both streams are emptied first, so each check sees only this run's output; the CLI's exit
    // status is returned.
    int run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return cli::Run(args, out, err);
    }
    // Names are joined to the scratch folder, so a slash in them reaches a subfolder, as in
    // "blocked/y.dat".
    std::string path(const char* name) const { return (dir / name).string(); }
    std::vector<std::uint8_t> read(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Creates or replaces the file with exactly these bytes.
    void write(const char* name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream o(path(name), std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    void save(const char* name, const ConfigImage& image) const {
        write(name, {image.fileBytes().begin(), image.fileBytes().end()});
    }
};

}  // namespace vyl::test
