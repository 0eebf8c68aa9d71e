// The directory window without a window: one directory's lines, the current line, Edit,
// Insert and Delete Line, the keys, and closing with Exit and Save or Cancel.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "database/DataFiles.h"
#include "directories/DirectoryListing.h"
#include "directories/DirectoryRules.h"
#include "shell/Commands.h"
#include "shell/EditorOutcome.h"

namespace vyl {

// Runs the modal line editor on a line; returns the line with its confirmed flag.
class LineEditor {
  public:
    virtual ~LineEditor() = default;
    virtual LineEditBuffer edit(std::size_t directory, std::size_t line,
                                const LineEditBuffer& buffer) = 0;
};

// Which directory windows are open. While any is open the commands of the other editors are
// unavailable, and so is each open directory's own command.
class OpenDirectories {
  public:
    explicit OpenDirectories(CommandFlags& flags) : flags_(flags) {}

    void opened(std::size_t directory);
    void closed(std::size_t directory);
    bool isOpen(std::size_t directory) const { return open_.at(directory); }
    // How many are open; each new window is offset by 10 pixels per open one.
    int count() const { return count_; }

  private:
    CommandFlags& flags_;
    std::array<bool, 6> open_{};
    int count_ = 0;
};

enum class DirKey { Enter, Insert, Delete, Up, Down, PadMinus, PadPlus };

class DirWinBehaviour {
  public:
    // Decodes the stored record as it is now and counts the window as open.
    DirWinBehaviour(Workspace& ws, Prompter& prompter, LineEditor& editor, OpenDirectories& windows,
                    std::size_t directory);
    ~DirWinBehaviour();
    DirWinBehaviour(const DirWinBehaviour&) = delete;
    DirWinBehaviour& operator=(const DirWinBehaviour&) = delete;

    std::size_t Directory() const { return index_; }
    // "DIRECTORY A"
    std::string Caption() const;
    const DecodedDirectory& Decoded() const { return dir_; }

    // While Insert Line has its editor open, the listing keeps the lines after the cleared
    // slot in view and the heading the figure of the lines as they were.
    std::string Heading() const;
    std::vector<ListingRow> Rows() const;

    std::size_t CurrentLine() const { return current_; }
    // The first empty line slot; the last slot when all 20 hold lines.
    std::size_t EndLine() const;
    // A click on a row; below the end line it selects the end line.
    void SelectLine(std::size_t line);

    // Each returns true when a line was taken into the directory.
    bool EditLine();
    bool InsertLine();
    void DeleteLine();
    void HandleKey(DirKey key);

    EditorOutcome ExitAndSave();
    // Also the close box.
    EditorOutcome Cancel();
    bool Closed() const { return closed_; }

  private:
    void close();
    // The stored record as the window would decode it now.
    DecodedDirectory storedDecoded() const;

    Workspace& ws_;
    Prompter& prompter_;
    LineEditor& editor_;
    OpenDirectories& windows_;
    std::size_t index_;
    DirectoryRecord record_;
    DecodedDirectory dir_;
    std::size_t current_ = 0;
    bool closed_ = false;
    std::optional<DecodedDirectory> beforeInsert_;
};

}  // namespace vyl
