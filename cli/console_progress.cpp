/*
 * Builds the progress line from what the engine reports and hands it to CConsoleUser for writing.
 * Algorithms, paths and percentages are stored and lead to Redraw, which limits the rate and adds
 * speed and time left from the user's WorkSource. With drawing off the state is still kept, and
 * each started file is still reported to the user object. The view holds a reference to that
 * object, which must outlive it.
 */
#include "cli/console_progress.h"

#include <algorithm>
#include <cstdio>

#include "cli/console_user.h"
#include "cli/printable_text.h"
#include "platform/path_strings.h"
#include "texts/ui_text.h"

namespace kv::cli {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
constexpr auto kLogLineInterval = std::chrono::seconds(1);  // --progress into a file or pipe
constexpr std::size_t kShownNameCharacters = 40;

}  // namespace

// 3723 seconds gives 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3, so "1:02:03"; below an hour
// the minutes are not padded.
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
    : user_(user),
      draws_(user.Settings().ProgressForced || (user.Settings().Interactive && !user.Settings().Quiet)),
      redraws_(user.Settings().ProgressOnTerminal),
      started_(std::chrono::steady_clock::now()) {}

CConsoleProgress::~CConsoleProgress() {
    if (draws_) user_.ClearProgressLine();
}

void CConsoleProgress::SetAction(int) { action_ = Verb(); }

std::string CConsoleProgress::Verb() const {
    return UiText(user_.Settings().Verifying ? IDS_CLI_VERIFYING : IDS_DECRYPTING);
}

void CConsoleProgress::ShowPreparing() {
    path_.clear();
    if (!draws_) return;
    // Goes round Redraw, so no interval applies and lastDrawn_ stays as it was.
    user_.DrawProgress(UiText(IDS_PREPARING));
}

void CConsoleProgress::ShowAlgorithms(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : " + ") + name;
    action_ = Verb() + ": " + joined;
    Redraw(false);
}

void CConsoleProgress::ShowPath(const std::string& path) {
    path_ = path;
    ++filesStarted_;
    // Runs even when nothing is drawn, because the user object tags its messages with this path.
    user_.ItemStarted(path);
    Redraw(true);
}

void CConsoleProgress::SetPercent(int percent) {
    percent_ = percent;
    Redraw(false);
}

// The time left is the longer of two guesses, from the bytes and from the
// files done so far: a run of many small files after a few large ones is
// slowed by the number of files, not by their bytes.
void CConsoleProgress::Redraw(bool force) {
    if (!draws_) return;
    const auto now = std::chrono::steady_clock::now();
    // A log gets a line a second at most, also when a file starts.
    if (!redraws_ && lastDrawn_.time_since_epoch().count() != 0 && now - lastDrawn_ < kLogLineInterval) return;
    // A new file passes force so that its name shows at once; percent changes wait out the
    // interval.
    if (!force && now - lastDrawn_ < kRedrawInterval) return;
    lastDrawn_ = now;
    std::string line = action_ + "  " + std::to_string(percent_) + "% " + UiText(IDS_DONE);
    const std::uint64_t filesDone = filesStarted_ > 0 ? filesStarted_ - 1 : 0;  // the one in work is not done
    if (fileCount_ > 0)
        line += "  " + FormatText(UiText(IDS_CLI_FILES_DONE), {std::to_string(filesDone), std::to_string(fileCount_)});
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    if (user_.WorkSource) user_.WorkSource(done, total);
    const double seconds = std::chrono::duration<double>(now - started_).count();
    // A very short run gives no meaningful rate, and the test on done keeps the time estimate from
    // dividing by zero.
    if (seconds > 0.5 && done > 0) {
        const double bytesPerSecond = done / seconds;
        char speed[32];
        std::snprintf(speed, sizeof speed, "  %.1f MB/s", bytesPerSecond / 1e6);
        line += speed;
        double left = total > done ? (total - done) / bytesPerSecond : 0;
        // With 20 of 100 files done after 10 s this guess is 10 * 80 / 20 = 40 s, which wins if
        // the bytes suggest only 5 s.
        if (filesDone > 0 && fileCount_ > filesDone)
            left =
                std::max(left, seconds * static_cast<double>(fileCount_ - filesDone) / static_cast<double>(filesDone));
        if (left > 0) line += "  " + FormatDuration(static_cast<std::uint64_t>(left)) + " " + UiText(IDS_CLI_TIME_LEFT);
    }
    if (!path_.empty()) line += "  " + Printable(ShortenedTail(ExtractNamePart(path_), kShownNameCharacters));
    user_.DrawProgress(line);
}

}  // namespace kv::cli
