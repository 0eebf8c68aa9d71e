// Scripted stand-ins for the platform: message boxes answered from a script, file choosers
// that return prepared names, files held in memory with failures on demand, a manual clock.
#pragma once

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/FileStore.h"
#include "platform/Prompter.h"
#include "platform/WallClock.h"

namespace vyl::test {

// Records every message and answers from a queue; an unexpected question fails loudly
// instead of blocking.
class ScriptedPrompter : public Prompter {
  public:
    std::vector<Message> shown;
    std::vector<std::string> discardSubjects;
    std::deque<Answer> answers;
    std::deque<DiscardAnswer> discardAnswers;
    // Runs as each box is shown: a user who takes their time, for example.
    std::function<void(const Message&)> onShow;

    Answer show(const Message& m) override {
        shown.push_back(m);
        if (onShow) {
            onShow(m);
        }
        if (m.buttons == Buttons::Ok) {
            return Answer::Ok;
        }
        if (answers.empty()) {
            throw std::logic_error("unscripted question: " + m.text);
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    DiscardAnswer confirmDiscard(const std::string& subject) override {
        discardSubjects.push_back(subject);
        if (discardAnswers.empty()) {
            throw std::logic_error("unscripted discard confirmation: " + subject);
        }
        DiscardAnswer a = discardAnswers.front();
        discardAnswers.pop_front();
        return a;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const auto& m : shown) {
            t.push_back(m.text);
        }
        return t;
    }
};

class ScriptedChooser : public FileChooser {
  public:
    std::vector<FileRequest> requests;
    std::deque<std::optional<std::string>> answers;
    std::function<void(const FileRequest&)> onChoose;

    std::optional<std::string> choose(const FileRequest& r) override {
        requests.push_back(r);
        if (onChoose) {
            onChoose(r);
        }
        if (answers.empty()) {
            throw std::logic_error("unscripted file chooser");
        }
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

class MemoryFileStore : public FileStore {
  public:
    class MemoryWorkFile : public WorkFile {
      public:
        MemoryWorkFile(MemoryFileStore& store, std::string name)
            : store_(store), name_(std::move(name)) {}
        ~MemoryWorkFile() override {
            if (!kept_) {
                store_.files.erase(name_);
            }
        }
        const std::string& name() const override { return name_; }
        bool append(std::span<const std::uint8_t> bytes) override {
            return store_.append(name_, bytes);
        }
        std::optional<std::vector<std::uint8_t>> read(std::size_t maxBytes) override {
            return store_.read(name_, maxBytes);
        }
        void keep() override { kept_ = true; }

      private:
        MemoryFileStore& store_;
        std::string name_;
        bool kept_ = false;
    };

    std::map<std::string, std::vector<std::uint8_t>> files;
    std::set<std::string> unreadable;
    // Writes that fail when tried (a full disk).
    std::set<std::string> unwritable;
    // Names whose folder is known not to take a file (a read-only folder): writes fail, and
    // cannotWrite says so before anything is tried.
    std::set<std::string> readOnly;
    std::vector<std::string> writes;

    std::optional<std::vector<std::uint8_t>> read(const std::string& name,
                                                  std::size_t maxBytes) override {
        auto it = files.find(name);
        if (it == files.end() || unreadable.count(name) != 0) {
            return std::nullopt;
        }
        auto& b = it->second;
        return std::vector<std::uint8_t>(
            b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min(maxBytes, b.size())));
    }
    bool write(const std::string& name, std::span<const std::uint8_t> bytes) override {
        writes.push_back(name);
        if (unwritable.count(name) != 0 || readOnly.count(name) != 0) {
            return false;
        }
        files[name].assign(bytes.begin(), bytes.end());
        return true;
    }
    bool append(const std::string& name, std::span<const std::uint8_t> bytes) override {
        if (unwritable.count(name) != 0) {
            return false;
        }
        auto& f = files[name];
        f.insert(f.end(), bytes.begin(), bytes.end());
        return true;
    }
    bool remove(const std::string& name) override {
        files.erase(name);
        return true;
    }
    // Working files are named PREFIX-1.EXT, PREFIX-2.EXT ... in the order they are made.
    std::unique_ptr<WorkFile> createWorkFile(std::string_view prefix,
                                             std::string_view extension) override {
        const std::string name =
            std::string(prefix) + "-" + std::to_string(++workFilesMade) + std::string(extension);
        if (unwritable.count(name) != 0) {
            return nullptr;
        }
        files[name];
        return std::make_unique<MemoryWorkFile>(*this, name);
    }
    bool exists(const std::string& name) override { return files.count(name) != 0; }
    bool makeFolder(const std::string& name) override {
        if (unwritable.count(name) != 0) {
            return false;
        }
        folders.insert(name);
        return true;
    }
    std::vector<std::string> list(const std::string& folder) override {
        std::vector<std::string> names;
        const std::string prefix = folder + "/";
        for (const auto& [name, bytes] : files) {
            if (name.rfind(prefix, 0) == 0 && name.find('/', prefix.size()) == std::string::npos) {
                names.push_back(name.substr(prefix.size()));
            }
        }
        return names;
    }
    std::string lastError() const override { return "No space left on device"; }
    std::string cannotWrite(const std::string& name) override {
        return readOnly.count(name) != 0 ? "Read-only file system" : std::string();
    }
    // Relative names lie in the folder the program was started in.
    std::string fullName(const std::string& name) const override {
        return name.starts_with('/') ? name : "/home/tech/" + name;
    }

    std::set<std::string> folders;
    int workFilesMade = 0;
};

// A calendar clock that stands still where the test puts it; local time is UTC.
class FixedWallClock : public WallClock {
  public:
    std::int64_t ms = 1'797'125'400'000;  // 2026-12-13 01:30:00 UTC
    std::int64_t unixMs() const override { return ms; }
    std::tm localTime(std::int64_t unixSeconds) const override {
        const auto t = static_cast<std::time_t>(unixSeconds);
        std::tm tm{};
        ::gmtime_r(&t, &tm);
        return tm;
    }
};

class ManualClock : public Clock {
  public:
    std::int64_t now = 0;
    std::int64_t nowMs() const override { return now; }
    void waitUntil(std::int64_t deadlineMs) override { now = std::max(now, deadlineMs); }
};

// Real time, except that a wait passes at once: what a port waits for on a socket takes its
// real time, while the waits the protocol prescribes take none.
class SkippingClock : public Clock {
  public:
    std::int64_t nowMs() const override { return steady_.nowMs() + skipped_.load(); }
    void waitUntil(std::int64_t deadlineMs) override {
        const std::int64_t now = nowMs();
        if (deadlineMs > now) {
            skipped_ += deadlineMs - now;
        }
    }

  private:
    SteadyClock steady_;
    std::atomic<std::int64_t> skipped_{0};
};

}  // namespace vyl::test
