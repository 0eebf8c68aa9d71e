// Short ways to write directories and editor lines in tests.
#pragma once

#include <string>
#include <string_view>

#include "directories/Directory.h"
#include "directories/DirectoryRules.h"

namespace vyl::test {

// The commands by name; the Answer command is spelt in full beside the prompter's Answer.
namespace commands {
constexpr auto None = DirCommand::None, Dial = DirCommand::Dial, Radio = DirCommand::Radio,
               Wait = DirCommand::Wait, Patch = DirCommand::Patch, AutoAck = DirCommand::AutoAck,
               Tap = DirCommand::Tap, Voice = DirCommand::Voice, VoicePlus = DirCommand::VoicePlus,
               VoiceMinus = DirCommand::VoiceMinus, Dtmf = DirCommand::Dtmf,
               Signal = DirCommand::Signal, Alert = DirCommand::Alert,
               TwoTone = DirCommand::TwoTone, FiveTone = DirCommand::FiveTone,
               FiveToneU = DirCommand::FiveToneU;
}  // namespace commands

// A record holding `text` and then zeros.
inline DirectoryRecord Record(std::string_view text, std::uint8_t filler = 0) {
    DirectoryRecord r;
    r.fill(filler);
    for (std::size_t i = 0; i < text.size() && i < r.size(); ++i) {
        r[i] = static_cast<std::uint8_t>(text[i]);
    }
    if (text.size() < r.size()) {
        r[text.size()] = 0;
    }
    return r;
}

// The stored text up to the terminator.
inline std::string Text(const DirectoryRecord& r) {
    std::string s;
    for (auto b : r) {
        if (b == 0) {
            break;
        }
        s.push_back(static_cast<char>(b));
    }
    return s;
}

inline DecodedDirectory Decoded(std::string_view stored) {
    return DecodeDirectory(Record(stored));
}

// An editor line written as command letters each followed by its value as typed (no unit
// coding): "P0000W000V". A "U" is value text, as in the line editor.
inline LineEditBuffer Line(std::string_view text) {
    LineEditBuffer b;
    std::size_t n = 0;
    for (char c : text) {
        if (c != 'U' && IsCommandLetter(static_cast<std::uint8_t>(c))) {
            b.commands[n++] = static_cast<DirCommand>(c);
        } else if (n > 0) {
            b.values[n - 1].push_back(c);
        }
    }
    return b;
}

inline std::string LineText(const LineEditBuffer& b) {
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        s.push_back(static_cast<char>(b.commands[i]));
        s += b.values[i];
    }
    return s;
}

}  // namespace vyl::test
