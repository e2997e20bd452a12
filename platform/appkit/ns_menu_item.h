#pragma once

#include "platform/appkit/ns_object.h"

#include <cstdint>
#include <string>

// One item of a menu or pop-up: a title and a tag that the program chooses.
class NSMenuItem : public NSObject {
public:
    explicit NSMenuItem(std::string title) : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }

private:
    std::string title_;
    int64_t tag_ = 0;
};
