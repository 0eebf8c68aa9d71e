// The unit's side of the serial protocol, with named faults: the simulated VYL that the tests,
// the benchmark and vyl-unit-sim talk to. It is fed the bytes that arrive on its line and
// returns its answer; how they reach it (a virtual line or a pseudo-terminal) is up to the
// caller.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comms/Frames.h"
#include "database/ConfigImage.h"

namespace vyl::sim {

using comms::Bytes;
using comms::Speed;

struct Faults {
    bool silent = false;           // never answers
    bool noise = false;            // junk bytes before each answer
    bool wrongSender = false;      // second byte of each answer 0x00 instead of 0x01
    bool badCrc = false;           // one CRC byte of each high-speed answer wrong
    bool badChecksum = false;      // check byte of the low-speed database frame wrong
    int nak = 0;                   // no answer to the first N attempts of each packet
    std::size_t shortBy = 0;       // low-speed database frame this many characters short
    std::optional<int> stopAfter;  // stops answering after this many data packets
    std::optional<int> endAfter;   // a read gets the end-of-data reply after K packets
    bool babble = false;           // answers a packet request with endless unexpected replies
    bool chatter = false;          // after the first link acknowledgement, only junk without end
};

// Adds one named fault ("silent", "nak=2", ...); false when the name is not known.
bool AddFault(Faults& faults, const std::string& option);
// The faults and what they do, one per line, for --help.
std::string FaultHelp();

struct UnitOptions {
    bool high = true;  // answers at 38,400 baud
    bool low = true;   // answers at 4,800 baud
    Faults faults;
    // How long record mode answers 0x91 after it was entered.
    std::int64_t recordMs = 5000;
};

class Unit {
  public:
    // Silence after which a frame that has not arrived whole is given up.
    static constexpr std::int64_t kInterByteTimeoutMs = 1000;

    explicit Unit(UnitOptions options = {});

    ConfigImage database;
    Bytes voices;  // whole 4,096-byte packets

    // Called when a whole database has been received and stored, and when the voice memory
    // changed (written or cleared).
    std::function<void(const ConfigImage&)> onDatabaseStored;
    std::function<void(const Bytes&)> onVoicesStored;

    // Bytes arriving from the system at the given line speed; returns the answer, sent at once.
    Bytes receive(std::span<const std::uint8_t> bytes, Speed lineSpeed, std::int64_t nowMs);
    // Bytes the unit sends on its own while idle (the babble and chatter faults); empty when
    // it has nothing to say.
    Bytes idleOutput(std::size_t atMost);
    bool streaming() const { return streaming_ != Stream::None; }

    // What the unit saw, for tests.
    struct Seen {
        std::map<std::uint8_t, int> highCommands;  // by code
        std::map<std::uint8_t, int> lowCommands;
        int dataPacketsReceived = 0;
        int dataPacketsSent = 0;
        std::vector<std::uint16_t> packetNumbers;  // of every data packet received
    } seen;

  private:
    enum class State { Idle, WriteDb, WriteVoices, ReadDb, ReadVoices, AwaitLowDb, ReadDbLow };
    enum class Stream { None, Babble, Chatter };

    void handleHigh(std::span<const std::uint8_t> f, std::int64_t now, Bytes& out);
    void handleLow(std::span<const std::uint8_t> f, std::int64_t now, Bytes& out);
    void handleLowDatabase(std::span<const std::uint8_t> f, Bytes& out);
    void reply(Bytes frame, Bytes& out);
    void replyHigh(std::uint8_t code, std::uint16_t value, Bytes& out,
                   std::span<const std::uint8_t> data = {});
    void replyLow(std::uint8_t code, Bytes& out);
    bool refuseAttempt(int key);
    bool stopped() const;
    // The answer to a link request at either speed: still recording, or ready.
    std::uint8_t answerLinkRequest(std::int64_t now);
    // After its first acknowledgement a chattering unit starts sending junk.
    void noteLinked();

    UnitOptions opt_;
    State state_ = State::Idle;
    Stream streaming_ = Stream::None;
    bool linked_ = false;
    Bytes rx_;
    Speed rxSpeed_ = Speed::High;
    std::int64_t lastByteMs_ = 0;
    std::int64_t recordUntil_ = -1;
    std::array<std::uint8_t, comms::kPacketSize * 6> writeBuffer_{};
    std::map<int, int> attempts_;
    int dataPackets_ = 0;
};

}  // namespace vyl::sim
