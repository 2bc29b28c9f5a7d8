#pragma once
// The progress window of a terminal run: one line on standard error with the
// action and algorithms, the percent done, the files done of all, the speed,
// the time left and the file in work, redrawn with '\r' at most every 200 ms.
// It draws in an interactive, not quiet run, and whenever --progress asks
// (into a log: a line of its own at most every second); otherwise it exists so
// that the session keeps checking for Ctrl-C while it works.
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
    void SetItemCount(int count) override { fileCount_ = count > 0 ? static_cast<std::uint64_t>(count) : 0; }
    void ShowAlgorithms(const std::vector<std::string>& names) override;
    void ShowPath(const std::string& path) override;
    void SetPercent(int percent) override;
    // A line has no state to show; the session's states pass it by.
    TProgressState State() const override { return TProgressState::Preparing; }
    void SetState(TProgressState) override {}
    bool AbortRequested() const override { return false; }

private:
    void Redraw(bool force);
    std::string Verb() const;  // "Decrypting", or "Verifying" under --test

    CConsoleUser& user_;
    bool draws_;
    bool redraws_;  // on a terminal, in place; else one line at a time
    std::uint64_t fileCount_ = 0;
    std::uint64_t filesStarted_ = 0;
    std::string action_;
    std::string path_;
    int percent_ = 0;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastDrawn_;
};

}  // namespace kv::cli
