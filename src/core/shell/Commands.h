// The main window's commands: ids, menu items and hints, toolbar buttons and enable flags.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace vyl {

namespace cmd {
inline constexpr int Program = 5000;
inline constexpr int General = 5001;
inline constexpr int Group1 = 5002;      // to Group8 = 5009
inline constexpr int DirectoryA = 5010;  // to DirectoryF = 5015
inline constexpr int Points = 5019;
inline constexpr int HardwareButton = 5021;
inline constexpr int CopyDirectory = 5037;
inline constexpr int Expander1 = 5039;
inline constexpr int Expander2 = 5040;
inline constexpr int MainUnit = 5041;
inline constexpr int NewDatabase = 5045;
inline constexpr int Summary = 5046;
inline constexpr int CompareWith = 5060;
inline constexpr int OpenPreviousVersion = 5101;
inline constexpr int Undo = 5120;
inline constexpr int Redo = 5121;
inline constexpr int Open = 24332;
inline constexpr int Save = 24333;
inline constexpr int SaveAs = 24334;
inline constexpr int Exit = 24310;
inline constexpr int HelpContents = 2001;
inline constexpr int HelpUsing = 2002;
inline constexpr int About = 2009;
}  // namespace cmd

struct MenuItem {
    int id;
    // The menu the item belongs to; empty for an item on the menu bar itself.
    std::string_view menu;
    std::string_view label;
    std::string_view hint;
    // The keys accepted for the item, separated by ";"; the first is the one shown.
    std::string_view shortcut = {};
};

struct ToolbarButton {
    int id;
    bool separatorBefore;
    std::string_view tooltip;
    // The status-bar hint of a button without a menu item.
    std::string_view hint = {};
};

// The menu "EXITMENU" in order: only commands that are built appear.
std::span<const MenuItem> MenuItems();
// The toolbar, left to right.
std::span<const ToolbarButton> ToolbarButtons();
std::optional<MenuItem> FindMenuItem(int id);

// One flag per command group; the points and directory windows clear them while open.
struct CommandFlags {
    std::array<bool, 6> directory{true, true, true, true, true, true};
    std::array<bool, 8> group{true, true, true, true, true, true, true, true};
    bool hardware = true;
    bool copyDirectory = true;
    bool points = true;
    bool program = true;
    bool file = true;
    // Undo and Redo: off while an editor window holds its own copy of what they would change.
    bool undo = true;

    void setAll(bool on) {
        directory.fill(on);
        group.fill(on);
        hardware = copyDirectory = points = program = file = undo = on;
    }
    bool isEnabled(int id) const;
};

}  // namespace vyl
