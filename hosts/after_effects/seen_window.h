#pragma once

#include "platform/appkit/window_server.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ae_host {

// A modal window as the user saw it at one turn: the host's own copy of what the window server
// showed.
struct SeenElement {
    TKElementRole role = TKRoleView;
    int parent = -1;
    bool enabled = true;
    std::string title;
    std::string text;
    int state = 0;
    double value = 0;
    double minValue = 0;
    double maxValue = 0;
    std::vector<std::string> items;
    int selectedItem = -1;
};

// A row of a window: a stack whose first view is a label, and the controls after it.
struct SeenRow {
    std::string label;
    std::vector<int> controls;  // element indices
};

struct SeenWindow {
    std::string title;
    uint32_t styleMask = 0;
    double contentWidth = 0;
    double contentHeight = 0;
    std::vector<SeenElement> elements;
    TKActionResult lastActionResult = TKActionNone;

    // Copies what the window server shows; counts and pointers it gives are not trusted beyond
    // what they hold (a negative count is none, a null text is empty).
    static SeenWindow of(const TKWindowState& window);

    const std::vector<SeenRow>& rows() const { return rows_; }
    // The row labelled `name`: the label as shown ("Quality:") or without its colon, letter case
    // aside. Null when there is none.
    const SeenRow* row(const std::string& name) const;
    // The first control of `role` in the row; -1 when it has none.
    int control(const SeenRow& row, TKElementRole role) const;
    // The first button, or else check box, titled `title`, letter case aside; -1 when there is none.
    int button(const std::string& title) const;

private:
    std::vector<SeenRow> rows_;
};

} // namespace ae_host
