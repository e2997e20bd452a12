/*
 * Redraws one counter line on standard error, only when it is a terminal and only when the whole
 * percent changes; the destructor erases that line once anything was drawn.
 */
#include "progress.h"

#include <cstdio>
#include <unistd.h>

Progress::Progress(const char* what, int64_t total) : what_(what), total_(total), terminal_(isatty(2) == 1) {}

Progress::~Progress()
{
    if (terminal_ && lastPercent_ >= 0)
        std::fputs("\r\033[K", stderr);
}

void Progress::update(int64_t done)
{
    if (!terminal_ || total_ <= 0)
        return;
    const int percent = int(done * 100 / total_);
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    std::fprintf(stderr, "\r%s %lld/%lld (%d%%)", what_, static_cast<long long>(done),
                 static_cast<long long>(total_), percent);
    std::fflush(stderr);
}
