/*
 * Copies a window server's view of a modal window into owned strings and vectors, then derives
 * labelled rows from stack elements, so lookups by label, control role or button title work on the
 * copy alone.
 */
#include "hosts/after_effects/seen_window.h"

#include <algorithm>
#include <cctype>

namespace ae_host {

namespace {

std::string textOf(const char* text)
{
    return text ? text : "";
}

bool sameWords(const std::string& a, const std::string& b)
{
    // Strings of different lengths never match; otherwise each byte is compared after
    // std::tolower.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string withoutColon(const std::string& label)
{
    return label.ends_with(':') ? label.substr(0, label.size() - 1) : label;
}

SeenElement elementOf(const TKElement& shown)
{
    SeenElement element;
    // A role outside the TKRoleView to TKRoleButton range is read as a plain view.
    element.role = shown.role >= TKRoleView && shown.role <= TKRoleButton ? TKElementRole(shown.role) : TKRoleView;
    element.parent = shown.parent;
    element.enabled = shown.enabled != 0;
    element.title = textOf(shown.title);
    element.text = textOf(shown.text);
    element.state = shown.state;
    element.value = shown.value;
    element.minValue = shown.minValue;
    element.maxValue = shown.maxValue;
    // A null items pointer, or a count of zero or less, gives no items.
    for (int32_t i = 0; shown.items && i < shown.itemCount; ++i)
        element.items.push_back(textOf(shown.items[i]));
    element.selectedItem = shown.selectedItem;
    return element;
}

} // namespace

SeenWindow SeenWindow::of(const TKWindowState& window)
{
    SeenWindow seen;
    seen.title = textOf(window.title);
    seen.styleMask = window.styleMask;
    seen.contentWidth = window.contentWidth;
    seen.contentHeight = window.contentHeight;
    for (int32_t i = 0; window.elements && i < window.elementCount; ++i)
        seen.elements.push_back(elementOf(window.elements[i]));
    const int32_t last = window.lastActionResult;
    seen.lastActionResult = last >= TKActionNone && last <= TKActionRefused ? TKActionResult(last) : TKActionIgnored;
    // A stack forms a row only when its first child after it in element order is a label, which
    // titles the row; its later children become the controls. Example: stack 2 with children 3, a
    // label "Quality:", and 5, a popup, gives row "Quality:" with controls [5].
    for (size_t i = 0; i < seen.elements.size(); ++i) {
        if (seen.elements[i].role != TKRoleStack)
            continue;
        SeenRow row;
        bool first = true;
        for (size_t j = i + 1; j < seen.elements.size(); ++j) {
            if (seen.elements[j].parent != int(i))
                continue;
            if (first && seen.elements[j].role != TKRoleLabel)
                break;
            if (first)
                row.label = seen.elements[j].title;
            else
                row.controls.push_back(int(j));
            first = false;
        }
        // A stack with no children, or whose first child is not a label, makes no row.
        if (!first)
            seen.rows_.push_back(row);
    }
    return seen;
}

const SeenRow* SeenWindow::row(const std::string& name) const
{
    for (const SeenRow& row : rows_)
        if (sameWords(row.label, name) || sameWords(withoutColon(row.label), name))
            return &row;
    return nullptr;
}

int SeenWindow::control(const SeenRow& row, TKElementRole role) const
{
    for (const int index : row.controls)
        if (elements[size_t(index)].role == role)
            return index;
    return -1;
}

int SeenWindow::button(const std::string& title) const
{
    // Every button is searched before any check box, so a button wins over a check box with the
    // same title.
    for (const TKElementRole role : {TKRoleButton, TKRoleCheckBox})
        for (size_t i = 0; i < elements.size(); ++i)
            if (elements[i].role == role && sameWords(elements[i].title, title))
                return int(i);
    return -1;
}

} // namespace ae_host
