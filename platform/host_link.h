// The program's channel to its host, beside the emulated PC: the undo and
// redo keys, the work's name for a title, the work keeper the host runs when
// it must end at once, the program's due work (the editor's recovery copy),
// notices outside the emulated screen and whether a console is watched.
// Owned by the Machine (Machine::link), which runs the due work in its
// waits; used by the editor (the program's side) and by the hosts (undo
// keys, the work keeper).
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace flim {

// Undo and redo come from keys of the host (Ctrl+Z; Ctrl+Y, Ctrl+Shift+Z)
// that the program never sees as keys.
enum class HistoryStep : uint8_t { Undo, Redo };

class HostLink {
public:
    explicit HostLink(Host& host) : host_(host) {}

    // --- undo keys: from the hosts, taken by the editor's command loop ------
    // An undo or redo key. It counts only while the editor waits between
    // commands (allowHistory); pressed at any other time it is dropped.
    void historyKey(HistoryStep step);
    // Whether the program now waits between commands, where undo may act.
    void allowHistory(bool allowed) { historyAllowed_ = allowed; }
    // The undo and redo keys that came since the last call, in order.
    std::vector<HistoryStep> takeHistoryKeys();

    // --- the work ----------------------------------------------------------
    // The work's name and whether it is unsaved (Host::describeWork): the
    // first time, then whenever either changed.
    void describeWork(std::string_view name, bool unsaved);
    // What keeps the program's work when the host must end it at once, from
    // where no exception may pass (the display's connection lost inside its
    // library): set by the program, run by the host at most once.
    void setWorkKeeper(std::function<void()> keep) { workKeeper_ = std::move(keep); }
    void keepWork();

    // --- due work ----------------------------------------------------------
    // Work of the program that is due at a time whatever the program then
    // waits for (the editor's recovery copy): every wait of the machine
    // ends by then to run it, and a host's resting poll rests no longer
    // (Machine::wakeDeadline). One at a time; setting it again replaces it.
    void setDueWork(double dueMs, std::function<void()> work);
    void clearDueWork();
    // When the work is due; infinity when there is none.
    double dueWorkMs() const { return dueWorkMs_; }
    // Runs the work if it is due at nowMs. Called by the Machine's waits.
    void runDueWork(double nowMs);

    // --- messages outside the emulated screen --------------------------------
    // Whether somebody may read the console (Host::consoleWatched).
    bool consoleWatched() { return host_.consoleWatched(); }
    // A message in a box of the desktop's own (Host::showNotice); code page
    // 437 text. Returns once the box is closed.
    void showNotice(std::string_view text) { host_.showNotice(text); }

private:
    Host& host_;

    bool historyAllowed_ = false;
    std::vector<HistoryStep> historyKeys_;

    std::string workName_;
    bool workUnsaved_ = false;
    bool workTold_ = false;  // the host has heard of the work at all
    std::function<void()> workKeeper_;

    double dueWorkMs_ = std::numeric_limits<double>::infinity();
    std::function<void()> dueWork_;
};

}  // namespace flim
