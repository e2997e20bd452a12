#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace premiere_host {

// The export's progress as the plug-in reports it: the texts shown, and the fractions done.
class ExportProgress {
public:
    void setText(std::string text);
    void setFraction(float fraction);
    std::vector<std::string> texts() const;
    std::vector<float> fractions() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<float> fractions_;
};

} // namespace premiere_host
