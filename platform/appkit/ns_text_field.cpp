/*
 * A text field keeps two forms of what it shows: text_, the string on screen, and value_, the
 * key-value form read by bindings. value_ is a number when a formatter parses the text, and the
 * text otherwise. Labels and editable fields share this code; editable_ and bezeled_ pick the size
 * padding, the role and whether typing is accepted. Key-value writes go through showValue, which
 * derives the text from the value. Typed text goes through the formatter and reaches the "value"
 * binding only when the formatter accepts it or when there is no formatter.
 */
#include "platform/appkit/ns_text_field.h"

#include "platform/appkit/text_metrics.h"

#include <cstdio>

namespace {

constexpr double kLabelPadding = 4;
constexpr double kBezelPadding = 8;
constexpr double kBezelHeight = 5;

} // namespace

NSTextField::NSTextField(NSRect frame) : NSControl(frame) {}

NSTextField* NSTextField::labelWithString(const std::string& text)
{
    NSTextField* label = NSMakeAutoreleased<NSTextField>();
    label->editable_ = false;
    label->bezeled_ = false;
    label->text_ = text;
    label->value_ = text;
    // Unbezeled, so the frame is the text width plus 4 by one line: "Name" gives 4 × 7 + 4 = 32 by
    // 16.
    label->sizeToFit();
    return label;
}

NSTextField* NSTextField::textFieldWithString(const std::string& text)
{
    NSTextField* field = NSMakeAutoreleased<NSTextField>();
    field->text_ = text;
    field->value_ = text;
    field->sizeToFit();
    return field;
}

void NSTextField::setStringValue(const std::string& text)
{
    double number = 0;
    text_ = text;
    // When the formatter rejects the text, value_ becomes the raw string, not the previous number.
    if (formatter_ && formatter_->getObjectValue(text, number))
        value_ = number;
    else
        value_ = text;
}

void NSTextField::setFormatter(NSNumberFormatter* formatter)
{
    formatter_ = NSRef<NSNumberFormatter>::retaining(formatter);
}

NSSize NSTextField::textSize() const
{
    if (!bezeled_)
        return {TKTextWidth(text_) + kLabelPadding, kTKLineHeight};
    // A bezeled field holding "42" is 2 × 7 + 8 = 22 wide and 16 + 5 = 21 high.
    return {TKTextWidth(text_) + kBezelPadding, kTKLineHeight + kBezelHeight};
}

void NSTextField::sizeToFit()
{
    setFrameSize(textSize());
}

NSSize NSTextField::fittingSize() const
{
    return editable_ ? frame().size : textSize();
}

void NSTextField::showValue(const NSKeyValue& value)
{
    value_ = value;
    if (const std::string* text = std::get_if<std::string>(&value)) {
        text_ = *text;
    } else if (std::holds_alternative<std::monostate>(value) || std::holds_alternative<NSObject*>(value)) {
        text_.clear();
    } else if (formatter_) {
        text_ = formatter_->stringFromNumber(doubleValue(value));
    } else {
        char number[64];
        // %g keeps at most six significant digits: 0.5 shows "0.5", and 1234567 shows
        // "1.23457e+06".
        std::snprintf(number, sizeof number, "%g", doubleValue(value));
        text_ = number;
    }
}

NSKeyValue NSTextField::valueForKey(const std::string& key) const
{
    if (key == "value")
        return value_;
    if (key == "stringValue")
        return text_;
    return NSControl::valueForKey(key);
}

void NSTextField::setValueForKey(const NSKeyValue& value, const std::string& key)
{
    if (key == "value")
        showValue(value);
    else if (key == "stringValue")
        showValue(std::get_if<std::string>(&value) ? value : NSKeyValue(std::string()));
    else
        NSControl::setValueForKey(value, key);
}

TKViewState NSTextField::userVisibleState() const
{
    TKViewState state;
    state.role = editable_ ? TKRoleTextField : TKRoleLabel;
    state.enabled = isEnabled();
    (editable_ ? state.text : state.title) = text_;
    return state;
}

TKActionResult NSTextField::performUserAction(const TKViewAction& action)
{
    if (action.kind != TKActionType || !editable_ || !isEnabled())
        return TKActionIgnored;
    if (!formatter_) {
        showValue(action.text);
        pushBoundValue("value", action.text);
        return TKActionDone;
    }
    double number = 0;
    if (!formatter_->getObjectValue(action.text, number)) {
        // Showing value_ again rebuilds the text from the last accepted value, replacing the
        // refused text; nothing reaches the binding.
        showValue(value_);
        return TKActionRefused;
    }
    showValue(number);
    pushBoundValue("value", number);
    return TKActionDone;
}
