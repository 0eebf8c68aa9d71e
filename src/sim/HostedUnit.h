// One simulated unit with the files it keeps its database and voices in.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/FileStore.h"
#include "sim/SimOptions.h"
#include "sim/Unit.h"

namespace vyl::sim {

// Says one line about a unit (a file that could not be written); may be called from the
// unit's own thread.
using Reporter = std::function<void(const std::string&)>;

// What is wrong with the places a unit keeps its files on disk, before anything is read or
// served: a name that is a folder or lies in a missing folder, or an existing file that is not
// a regular file (a device or a pipe could block or never end). Empty when they can be used.
std::string CheckUnitPaths(const UnitPlan& plan);

class HostedUnit {
  public:
    HostedUnit(UnitPlan plan, std::unique_ptr<FileStore> files, Reporter say);
    HostedUnit(const HostedUnit&) = delete;
    HostedUnit& operator=(const HostedUnit&) = delete;

    // Reads the unit's database and voices from its files (the New Database content when the
    // image file is missing, written there when the plan asks) and from then on writes back
    // every database and voice memory the unit stores. Empty, or what is wrong.
    std::string load();

    const UnitPlan& plan() const { return plan_; }
    // The unit's name and a colon, for its messages ("unit02: "); empty for a single unit.
    std::string prefix() const { return plan_.name.empty() ? std::string() : plan_.name + ": "; }

    Unit unit;

  private:
    UnitPlan plan_;
    std::unique_ptr<FileStore> files_;
    Reporter say_;
};

}  // namespace vyl::sim
