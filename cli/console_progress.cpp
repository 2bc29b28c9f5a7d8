#include "cli/console_progress.h"

#include <cstdio>

#include "cli/console_user.h"
#include "cli/printable_text.h"
#include "platform/path_strings.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr std::size_t kShownPathLength = 40;

std::string Shortened(const std::string& path) {
    if (path.size() <= kShownPathLength) return path;
    return "..." + path.substr(path.size() - (kShownPathLength - 3));
}

}  // namespace

std::string FormatDuration(std::uint64_t seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    return text;
}

CConsoleProgress::CConsoleProgress(CConsoleUser& user)
    : user_(user), draws_(user.Settings().Interactive && !user.Settings().Quiet),
      started_(std::chrono::steady_clock::now()) {}

CConsoleProgress::~CConsoleProgress() {
    if (draws_) user_.ClearProgressLine();
}

void CConsoleProgress::SetAction(int) { action_ = UiText(IDS_DECRYPTING); }

void CConsoleProgress::ShowPreparing() {
    path_.clear();
    if (!draws_) return;
    user_.DrawProgress(UiText(IDS_PREPARING));
}

void CConsoleProgress::ShowAlgorithms(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : " + ") + name;
    action_ = UiText(IDS_DECRYPTING) + ": " + joined;
    Redraw(false);
}

void CConsoleProgress::ShowPath(const std::string& path) {
    path_ = path;
    user_.ItemStarted(path);
    Redraw(true);
}

void CConsoleProgress::SetPercent(int percent) {
    percent_ = percent;
    Redraw(false);
}

void CConsoleProgress::Redraw(bool force) {
    if (!draws_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDrawn_ < kRedrawInterval) return;
    lastDrawn_ = now;
    std::string line = action_ + "  " + std::to_string(percent_) + "% " + UiText(IDS_DONE);
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    if (user_.WorkSource) user_.WorkSource(done, total);
    const double seconds = std::chrono::duration<double>(now - started_).count();
    if (seconds > 0.5 && done > 0) {
        const double bytesPerSecond = done / seconds;
        char speed[32];
        std::snprintf(speed, sizeof speed, "  %.1f MB/s", bytesPerSecond / 1e6);
        line += speed;
        if (total > done)
            line += "  " + FormatDuration(static_cast<std::uint64_t>((total - done) / bytesPerSecond)) + " " +
                    UiText(IDS_CLI_TIME_LEFT);
    }
    if (!path_.empty()) line += "  " + Shortened(Printable(ExtractNamePart(path_)));
    user_.DrawProgress(line);
}

}  // namespace kv::cli
