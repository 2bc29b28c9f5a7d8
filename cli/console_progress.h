#pragma once
// The progress window of a terminal run: one line on standard error with the
// action and algorithms, the percent done, the speed, the time left and the
// file in work, redrawn with '\r' at most every 200 ms. It draws only in an
// interactive, not quiet run; otherwise it exists so that the session keeps
// checking for Ctrl-C while it works.
#include <chrono>
#include <string>
#include <vector>

#include "engine/user_interaction.h"

namespace kv::cli {

class CConsoleUser;

// "0:42" or "1:02:03".
std::string FormatDuration(std::uint64_t seconds);

class CConsoleProgress : public CProgressView {
public:
    explicit CConsoleProgress(CConsoleUser& user);
    ~CConsoleProgress() override;

    void SetAction(int action) override;
    void ShowPreparing() override;
    void SetItemCount(int) override {}
    void ShowAlgorithms(const std::vector<std::string>& names) override;
    void ShowPath(const std::string& path) override;
    void SetPercent(int percent) override;
    // A line has no state to show; the session's states pass it by.
    TProgressState State() const override { return TProgressState::Preparing; }
    void SetState(TProgressState) override {}
    bool AbortRequested() const override { return false; }

private:
    void Redraw(bool force);

    CConsoleUser& user_;
    bool draws_;
    std::string action_;
    std::string path_;
    int percent_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace kv::cli
