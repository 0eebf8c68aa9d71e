/*
 * Keeps the main window's menu and toolbar as constant tables, hands them out as spans, and
 * answers whether a command id is enabled from a CommandFlags value. Menu entries are grouped by
 * their menu string and listed in display order. Toolbar entries reuse menu ids, except
 * HardwareButton, which has no menu entry and so carries its own hint. FindMenuItem and
 * CommandFlags::isEnabled both key on the same cmd ids. Range checks assume that the ids of the
 * eight groups and of the six directories are consecutive.
 */
#include "shell/Commands.h"

#include <algorithm>

namespace vyl {

namespace {

// An empty menu string puts the item on the menu bar itself. An empty hint leaves the status bar
// blank for that item. Group and directory items are written as base plus offset, so their ids
// stay in step with the ranges that isEnabled checks.
constexpr MenuItem kMenu[] = {
    {cmd::Open, "&File", "&Open...", "Opens an existing document", "Ctrl+O"},
    {cmd::Save, "&File", "&Save", "Saves the active document", "Ctrl+S"},
    {cmd::SaveAs, "&File", "Save &As...", "Saves the active document with a new name",
     "Ctrl+Shift+S"},
    {cmd::OpenPreviousVersion, "&File", "Open Pre&vious Version...",
     "Opens a kept previous version of the current file"},
    {cmd::Exit, "&File", "E&xit\tAlt+F4", "Close down this application.", "Alt+F4;Ctrl+Q"},
    {cmd::Summary, "&File", "&Summary", "Open the configuration and warning summary window."},
    {cmd::NewDatabase, "&File", "&New Database", "Create an empty database."},
    {cmd::CompareWith, "&File", "Co&mpare With...",
     "List what differs between this database and a data file."},
    // The texts name the step; the frame takes them from BaseWindowBehaviour as they change.
    {cmd::Undo, "E&dit", "&Undo", "Undo the last change to the database.", "Ctrl+Z"},
    {cmd::Redo, "E&dit", "&Redo", "Redo the last change that was undone.", "Ctrl+Y;Ctrl+Shift+Z"},
    {cmd::MainUnit, "H&ardware", "&Main Unit", "Configure the hardware modules in the Main Unit."},
    {cmd::Expander1, "H&ardware", "Expander &1", "Configure the hardware modules in Expander 1."},
    {cmd::Expander2, "H&ardware", "Expander &2", "Configure the hardware modules in Expander 2."},
    {cmd::General, "", "G&eneral", "Set up the general operating parameters"},
    {cmd::Group1, "&Groups", "Group &1", "Edit group 1 settings"},
    {cmd::Group1 + 1, "&Groups", "Group &2", "Edit group 2 settings"},
    {cmd::Group1 + 2, "&Groups", "Group &3", "Edit group 3 settings"},
    {cmd::Group1 + 3, "&Groups", "Group &4", "Edit group 4 settings"},
    {cmd::Group1 + 4, "&Groups", "Group &5", "Edit group 5 settings"},
    {cmd::Group1 + 5, "&Groups", "Group &6", "Edit group 6 settings"},
    {cmd::Group1 + 6, "&Groups", "Group &7", "Edit group 7 settings"},
    {cmd::Group1 + 7, "&Groups", "Group &8", "Edit group 8 settings"},
    {cmd::Points, "", "&Points", "Configure how alarms are generated"},
    {cmd::DirectoryA, "Di&rectory", "Directory &A", "Edit directory A settings"},
    {cmd::DirectoryA + 1, "Di&rectory", "Directory &B", "Edit directory B settings"},
    {cmd::DirectoryA + 2, "Di&rectory", "Directory &C", "Edit directory C settings"},
    {cmd::DirectoryA + 3, "Di&rectory", "Directory &D", "Edit directory D settings"},
    {cmd::DirectoryA + 4, "Di&rectory", "Directory &E", "Edit directory E settings"},
    {cmd::DirectoryA + 5, "Di&rectory", "Directory &F", "Edit directory F settings"},
    {cmd::CopyDirectory, "Di&rectory", "Cop&y Directory", ""},
    {cmd::Program, "", "Progra&m", "Move the database to and from the VYL"},
    {cmd::HelpContents, "&Help", "&Contents", ""},
    {cmd::HelpUsing, "&Help", "&Using help", ""},
    {cmd::About, "&Help", "&About...", ""},
};

// A true second field draws a separator to the left of the button, which splits the bar into
// clusters. Only HardwareButton sets a hint, because the other buttons take theirs from the menu
// item with the same id.
constexpr ToolbarButton kToolbar[] = {
    {cmd::Open, false, "Open"},
    {cmd::Save, false, "Save"},
    {cmd::SaveAs, false, "Save As"},
    {cmd::Undo, true, "Undo"},
    {cmd::Redo, false, "Redo"},
    {cmd::HardwareButton, true, "Hardware", "Set up the hardware inputs and outputs"},
    {cmd::General, true, "General"},
    {cmd::Group1, true, "Group 1"},
    {cmd::Group1 + 1, false, "Group 2"},
    {cmd::Group1 + 2, false, "Group 3"},
    {cmd::Group1 + 3, false, "Group 4"},
    {cmd::Group1 + 4, false, "Group 5"},
    {cmd::Group1 + 5, false, "Group 6"},
    {cmd::Group1 + 6, false, "Group 7"},
    {cmd::Group1 + 7, false, "Group 8"},
    {cmd::Points, true, "Points"},
    {cmd::DirectoryA, true, "Directory A"},
    {cmd::DirectoryA + 1, false, "Directory B"},
    {cmd::DirectoryA + 2, false, "Directory C"},
    {cmd::DirectoryA + 3, false, "Directory D"},
    {cmd::DirectoryA + 4, false, "Directory E"},
    {cmd::DirectoryA + 5, false, "Directory F"},
    {cmd::Program, true, "Program"},
};

}  // namespace

// The span views static storage, so it stays valid for the whole run.
std::span<const MenuItem> MenuItems() {
    return kMenu;
}

// The span views static storage in left-to-right order, so it stays valid for the whole run.
std::span<const ToolbarButton> ToolbarButtons() {
    return kToolbar;
}

// This is a linear scan that returns a copy of the first entry with that id. An id the menu lacks
// gets nullopt, for example HardwareButton, which only the toolbar has.
std::optional<MenuItem> FindMenuItem(int id) {
    auto it = std::find_if(std::begin(kMenu), std::end(kMenu),
                           [id](const MenuItem& m) { return m.id == id; });
    if (it == std::end(kMenu)) {
        return std::nullopt;
    }
    return *it;
}

// The two ranges are checked before the switch so that each of their ids picks its own array slot.
// For example, id 5012 gives directory[2] and id 5009 gives group[7]. Points (5019) lies outside
// both ranges and reaches the switch.
bool CommandFlags::isEnabled(int id) const {
    if (id >= cmd::DirectoryA && id < cmd::DirectoryA + 6) {
        return directory[static_cast<std::size_t>(id - cmd::DirectoryA)];
    }
    if (id >= cmd::Group1 && id < cmd::Group1 + 8) {
        return group[static_cast<std::size_t>(id - cmd::Group1)];
    }
    switch (id) {
        case cmd::MainUnit:
        case cmd::Expander1:
        case cmd::Expander2:
        case cmd::HardwareButton:
            return hardware;
        case cmd::CopyDirectory:
            return copyDirectory;
        case cmd::Points:
            return points;
        case cmd::Program:
            return program;
        // Undo and Redo share one flag here, so both are off or both are on.
        case cmd::Undo:
        case cmd::Redo:
            return undo;
        case cmd::NewDatabase:
        case cmd::Open:
        case cmd::OpenPreviousVersion:
        case cmd::Save:
        case cmd::SaveAs:
            return file;
        // Ids without a flag stay enabled. These include Exit, Summary, CompareWith, General and
        // the help commands.
        default:
            return true;
    }
}

}  // namespace vyl
