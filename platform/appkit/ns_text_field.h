#pragma once

// Text fields: labels, and fields the user types into, optionally through a number formatter.

#include "platform/appkit/ns_control.h"
#include "platform/appkit/ns_number_formatter.h"

#include <string>

class NSTextField : public NSControl {
public:
    explicit NSTextField(NSRect frame = {});

    // Autoreleased. A label shows text the user cannot change and is as large as its text.
    static NSTextField* labelWithString(const std::string& text);
    // Autoreleased. An editable, bezeled field holding `text`, sized to fit it.
    static NSTextField* textFieldWithString(const std::string& text);

    const std::string& stringValue() const { return text_; }
    // Shows `text`, taken through the formatter when it accepts it; what the program sets is not
    // handed to a binding, only what the user types is.
    void setStringValue(const std::string& text);

    // Retained. Typed text becomes a number through it, and numbers become its text.
    NSNumberFormatter* formatter() const { return formatter_.get(); }
    void setFormatter(NSNumberFormatter* formatter);

    // Makes the frame as large as the text and the bezel need.
    void sizeToFit();
    // A label: its text. An editable field keeps the width it was given.
    NSSize fittingSize() const override;

    // "value" (the number or text shown; a binding's attribute) and "stringValue".
    NSKeyValue valueForKey(const std::string& key) const override;
    void setValueForKey(const NSKeyValue& value, const std::string& key) override;

    TKViewState userVisibleState() const override;
    // Typing: the text replaces the field's and is committed, as Return does. Through a formatter a
    // text it refuses is not committed (the field shows its value again) and the answer is
    // TKActionRefused; an accepted one goes to the "value" binding as a number.
    TKActionResult performUserAction(const TKViewAction& action) override;

private:
    NSSize textSize() const;
    void showValue(const NSKeyValue& value);

    std::string text_;
    NSKeyValue value_;
    NSRef<NSNumberFormatter> formatter_;
    bool editable_ = true;
    bool bezeled_ = true;
};
