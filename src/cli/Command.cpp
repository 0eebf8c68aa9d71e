#include "cli/Command.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "cli/Cli.h"

namespace vyl::cli {

namespace {

// "-" alone is a name (standard output for some commands), not an option.
bool looksLikeOption(std::string_view word) {
    return word.size() >= 2 && word[0] == '-';
}

const Option* find(const std::vector<Option>& options, std::string_view name) {
    auto it = std::find_if(options.begin(), options.end(),
                           [&](const Option& o) { return o.name == name; });
    return it == options.end() ? nullptr : &*it;
}

}  // namespace

bool Command::takes(std::string_view option) const {
    return find(options, option) != nullptr;
}

std::string_view Command::portUsage() const {
    return takes(kPortOption.name) ? " [--port PATH]" : "";
}

std::vector<std::string> Command::usageLines() const {
    std::vector<std::string> lines;
    if (usage.empty()) {
        for (const auto& f : forms) {
            lines.push_back(std::string(f.usage).append(portUsage()));
        }
    }
    for (const auto& u : usage) {
        lines.push_back(std::string(u).append(portUsage()));
    }
    return lines;
}

void Command::printUsage(std::ostream& err) const {
    bool first = true;
    for (const auto& line : usageLines()) {
        err << (first ? "Usage: vylctl " : "       vylctl ") << line << "\n";
        first = false;
    }
}

bool Call::parse(std::span<const std::string> words) {
    const auto& options = command_->options;
    // One of the command's own options where a value should be means the value was left out.
    auto valueAfter = [&](std::size_t i) {
        return i + 1 < words.size() && !words[i + 1].empty() &&
               find(options, words[i + 1]) == nullptr;
    };
    // An option the command does not take is named before anything else is said of the line,
    // so that it is never mistaken for a file name.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!looksLikeOption(words[i])) {
            continue;
        }
        const Option* option = find(options, words[i]);
        if (option == nullptr) {
            err << "vylctl: " << command_->name << " has no option " << words[i]
                << "; see vylctl --help\n";
            return false;
        }
        if (option->takesValue && valueAfter(i)) {
            ++i;
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!looksLikeOption(word)) {
            args_.push_back(word);
            continue;
        }
        // Given twice, one of them would be ignored unseen.
        if (given_.contains(word)) {
            usageError();
            return false;
        }
        const Option& option = *find(options, word);
        std::string value;
        if (option.takesValue) {
            if (!valueAfter(i)) {
                if (option.missing.empty()) {
                    usageError();
                } else {
                    err << "vylctl: " << option.name << " needs " << option.missing << "\n";
                }
                return false;
            }
            value = words[++i];
        }
        given_.emplace(word, std::move(value));
    }
    if (args_.size() < command_->args.least || args_.size() > command_->args.most) {
        usageError();
        return false;
    }
    return true;
}

void Call::checkDeclared(std::string_view option) const {
    // A handler asking for an option its entry does not list would never be given it.
    if (!command_->takes(option)) {
        throw std::logic_error(std::string(command_->name) + " does not declare " +
                               std::string(option));
    }
}

bool Call::has(std::string_view option) const {
    checkDeclared(option);
    return given_.contains(option);
}

const std::string& Call::value(std::string_view option) const {
    checkDeclared(option);
    static const std::string none;
    auto it = given_.find(option);
    return it == given_.end() ? none : it->second;
}

int Call::usageError() const {
    command_->printUsage(err);
    return kUsage;
}

}  // namespace vyl::cli
