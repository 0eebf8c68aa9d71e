// A fleet of in-process simulated units on virtual lines, each on a clock of its own, with
// their data files and fleet file in memory: a whole run takes milliseconds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Fakes.h"
#include "comms/PgmDialogBehaviour.h"
#include "database/CreateData.h"
#include "fleet/Fleet.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace vyl::test {

struct SimFleet {
    MemoryFileStore files;
    std::map<std::string, std::unique_ptr<sim::Unit>> units;
    std::vector<std::string> order;
    // What every unit's data file holds, and what a unit holding it answers a read with.
    std::vector<std::uint8_t> site;
    std::vector<std::uint8_t> held;
    // Wraps each unit's line, e.g. to hold it at a chosen write.
    std::function<std::unique_ptr<comms::SerialPort>(const std::string& name,
                                                     std::unique_ptr<sim::VirtualLink>)>
        wrap;

    static std::vector<std::uint8_t> siteImage(const std::string& siteName) {
        ConfigImage image;
        CreateData create(image);
        image.general().set(general::SiteName, siteName);
        return {image.fileBytes().begin(), image.fileBytes().end()};
    }

    SimFleet() {
        site = siteImage("PUMP STATION");
        ConfigImage sent;
        std::copy(site.begin(), site.end(), sent.fileBytes().begin());
        held.assign(ConfigImage::kSize, 0);
        comms::BuildWireImage(sent, held);
    }

    // A unit that holds what its file writes, unless told otherwise.
    sim::Unit& add(const std::string& name, sim::UnitOptions options = {}) {
        auto& unit = *(units[name] = std::make_unique<sim::Unit>(options));
        std::copy(held.begin(), held.end(), unit.database.fileBytes().begin());
        order.push_back(name);
        files.files["fleet/" + name + ".dat"] = site;
        return unit;
    }

    // fleet/fleet.csv, naming every unit in the order added.
    std::string writeFleetFile() {
        std::string t = "name,port,file\r\n";
        for (std::size_t i = 0; i < order.size(); ++i) {
            t += order[i] + ",/dev/ttyUSB" + std::to_string(i) + "," + order[i] + ".dat\r\n";
        }
        files.files["fleet/fleet.csv"] = std::vector<std::uint8_t>(t.begin(), t.end());
        return "fleet/fleet.csv";
    }

    fleet::LineFactory lines() {
        return [this](const fleet::Unit& u) {
            auto clock = std::make_unique<sim::VirtualClock>();
            auto link = std::make_unique<sim::VirtualLink>(*units.at(u.name), *clock);
            link->recordWrites = false;
            fleet::UnitLine line;
            line.port = wrap ? wrap(u.name, std::move(link)) : std::move(link);
            line.clock = std::move(clock);
            return line;
        };
    }
};

}  // namespace vyl::test
