// The program's channel to its host: undo keys, the work, due work.
#include "platform/host_link.h"

#include <utility>

namespace flim {

void HostLink::historyKey(HistoryStep step) {
    if (historyAllowed_) historyKeys_.push_back(step);
}

std::vector<HistoryStep> HostLink::takeHistoryKeys() { return std::exchange(historyKeys_, {}); }

void HostLink::describeWork(std::string_view name, bool unsaved) {
    if (workTold_ && name == workName_ && unsaved == workUnsaved_) return;
    workTold_ = true;
    workName_ = name;
    workUnsaved_ = unsaved;
    host_.describeWork(name, unsaved);
}

void HostLink::keepWork() {
    std::function<void()> keep = std::move(workKeeper_);
    workKeeper_ = nullptr;
    if (keep) keep();
}

void HostLink::setDueWork(double dueMs, std::function<void()> work) {
    dueWorkMs_ = dueMs;
    dueWork_ = std::move(work);
}

void HostLink::clearDueWork() {
    dueWorkMs_ = std::numeric_limits<double>::infinity();
    dueWork_ = nullptr;
}

void HostLink::runDueWork(double nowMs) {
    if (!dueWork_ || nowMs < dueWorkMs_) return;
    // Taken out first: the work may set new work of its own.
    std::function<void()> work = std::move(dueWork_);
    clearDueWork();
    work();
}

}  // namespace flim
