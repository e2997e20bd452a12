/*
 * Records every progress text and fraction, each in its own list in call order, under one mutex;
 * the getters return copies, giving the whole history rather than only the latest value.
 */
#include "hosts/premiere/export_progress.h"

#include <utility>

namespace premiere_host {

void ExportProgress::setText(std::string text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    texts_.push_back(std::move(text));
}

void ExportProgress::setFraction(float fraction)
{
    std::lock_guard<std::mutex> lock(mutex_);
    fractions_.push_back(fraction);
}

std::vector<std::string> ExportProgress::texts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

std::vector<float> ExportProgress::fractions() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fractions_;
}

} // namespace premiere_host
