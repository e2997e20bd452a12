#pragma once

#include <cstdint>

// Shows how far a long job has come on the terminal (standard error), when it is one; otherwise
// stays silent.
class Progress {
public:
    Progress(const char* what, int64_t total);
    ~Progress();
    void update(int64_t done);

private:
    const char* what_;
    int64_t total_;
    bool terminal_;
    int lastPercent_ = -1;
};
