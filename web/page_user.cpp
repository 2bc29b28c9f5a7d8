#include "web/page_user.h"

#include "texts/ui_text.h"
#include "base/version.h"
#include "platform/system_error.h"
#include "web/fixed_notice_text.h"

namespace kv::web {

namespace {

// The page shows the percent of the file; Cancel ends the Worker itself, so
// the session never sees an abort request from here.
class CPageProgress : public CProgressView {
public:
    explicit CPageProgress(CPageEvents& events) : events_(events) {}
    void SetAction(int) override {}
    void ShowPreparing() override {}
    void SetItemCount(int) override {}
    void ShowAlgorithms(const std::vector<std::string>&) override {}
    void ShowPath(const std::string&) override {}
    void SetPercent(int percent) override { events_.Percent(percent); }
    TProgressState State() const override { return state_; }
    void SetState(TProgressState state) override { state_ = state; }
    bool AbortRequested() const override { return false; }

private:
    CPageEvents& events_;
    TProgressState state_ = TProgressState::Preparing;
};

}  // namespace

std::unique_ptr<CProgressView> CPageUser::CreateProgress() {
    return std::make_unique<CPageProgress>(events_);
}

TOsErrorAnswer CPageUser::AskOsError(const std::string& path, int code) {
    events_.Message(path + ": " + SystemMessageText(code));
    return TOsErrorAnswer::Skip;
}

TWrongKeyAnswer CPageUser::AskWrongKey(const std::string&) {
    askedWrongKey_ = true;
    return TWrongKeyAnswer::Skip;
}

// Each attempt writes into a folder of its own, so a name is never taken.
TQuestionAnswer CPageUser::AskOverwrite(int, const std::string&) { return TQuestionAnswer::Yes; }

void CPageUser::ShowMessageBox(const TNotice& notice, TMessageIcon) { events_.Message(PageNoticeText(notice)); }

TQuestionAnswer CPageUser::AskNewerVersion(const std::string&, int, int) {
    if (answers_ & kAnswerNewerYes) return TQuestionAnswer::Yes;
    askedNewer_ = true;
    return TQuestionAnswer::No;
}

void CPageUser::ShowObsoleteVersion(const std::string&, int major, int minor) {
    sawObsolete_ = true;
    const std::string product = "Kestrelvane";
    events_.Message("(" + std::to_string(major) + "." + std::to_string(minor) + ") " +
                    FormatText(UiText(IDS_OBSOLETE_MESSAGE), {product, "Decrypter", product}));
}

}  // namespace kv::web
