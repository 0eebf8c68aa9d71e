// What an editor's OK or Cancel decided: close the window, or stay open with the focus on
// one field (its text selected).
#pragma once

namespace vyl {

struct EditorOutcome {
    bool close = false;
    // The editor's own field id that gets the focus when the editor stays open; -1 for none.
    int focusField = -1;

    static EditorOutcome Close() { return {true, -1}; }
    static EditorOutcome StayOpen(int field = -1) { return {false, field}; }
    friend bool operator==(const EditorOutcome&, const EditorOutcome&) = default;
};

}  // namespace vyl
