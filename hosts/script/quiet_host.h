// A host where no time passes and no input comes, for tools that only draw,
// and for benchmarks. Hosts that do a little more (keep time, hand over
// input, stop the machine) derive from it and override just that.
#pragma once
#include <string_view>

#include "platform/host.h"

namespace flim {

class QuietHost : public Host {
public:
    bool graphicsAvailable() override;
    bool mousePresent() override;
    double nowMs() override;
    void waitUntil(Machine& pc, double deadlineMs) override;
    void enterGraphics() override;
    void leaveGraphics() override;
    void consoleWrite(std::string_view text) override;
    void consoleClear() override;
    void tone(int hz, double ms) override;
    void bell() override;
};

}  // namespace flim
