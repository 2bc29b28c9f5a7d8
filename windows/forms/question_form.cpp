/*
 * Asks what to do with one file. The constructor lays out empty fields and four buttons that carry
 * their modal results; SetQuestion then fills in the path, statement and action and brings the
 * window forward. It can be called again on the same form, since it replaces each of these texts.
 * SetOverwriteQuestion builds on it and changes only the final question.
 */
#include "windows/forms/question_form.h"

#include "base/exception.h"
#include "windows/toolkit/application.h"
#include "windows/toolkit/controls.h"
#include "windows/toolkit/win_text.h"

namespace kv::win {

namespace {

enum : int { kMemo = 401, kAction, kItem, kQuestion, kNo, kYes, kYesToAll, kAbort, kActionLabel, kItemLabel };

}  // namespace

TFormaMssg::TFormaMssg(HWND owner) : TTBForm(owner) {
    SetCaption(ResText(IDS_WARNING_CAPTION) + L" - " + TApplication::Get().Title());
    SetClientSize(369, 176);
    AddIcon(*this, 10, 10, 32, 32, LoadIconW(nullptr, MAKEINTRESOURCEW(32515)));
    memo_ = AddMemo(*this, kMemo, 55, 16, 306, 41, 512, TFontRole::Bold);
    AddBevel(*this, 10, 60, 350, 4);
    AddLabel(*this, kActionLabel, ResText(IDS_ACTION_LABEL), 10, 70);
    action_ = AddLabel(*this, kAction, L"", 57, 70, 304, 15);
    AddLabel(*this, kItemLabel, ResText(IDS_ITEM_LABEL), 10, 86);
    item_ = AddPathLabel(*this, kItem, 57, 86, 304, 15);
    question_ = AddLabel(*this, kQuestion, L"", 10, 111, 351, 30, TFontRole::Bold, SS_CENTER);
    SetTextColor(question_, GetSysColor(COLOR_HOTLIGHT));
    HWND no = AddButton(*this, kNo, ResText(IDS_NO), 15, 144, 75, 25, mrNo, TButtonRole::Default);
    AddButton(*this, kYes, ResText(IDS_YES), 103, 144, 75, 25, mrYes);
    AddButton(*this, kYesToAll, ResText(IDS_YES_TO_ALL), 191, 144, 75, 25, mrYesToAll);
    AddButton(*this, kAbort, ResText(IDS_ABORT), 279, 144, 75, 25, mrCancel, TButtonRole::Cancel);
    // No is both the default button and the first focus, so Enter or Space pressed without reading
    // declines.
    SetActiveControl(no);
    SetStayOnTop(true);
}

void TFormaMssg::SetQuestion(int action, const std::wstring& path, const std::wstring& statement) {
    SetPathLabel(*this, item_, path);
    SetControlText(memo_, statement);
    static const TextId kActions[] = {IDS_ACTION_ENCRYPT, IDS_ACTION_DECRYPT, IDS_ACTION_SHRED};
    // The check guards the lookup in kActions, which has one entry for each of the actions 0 to 2.
    if (action < 0 || action > 2) throw Exception("[E:25411] Invalid action = " + std::to_string(action));
    const std::wstring name = ResText(kActions[action]);
    SetControlText(action_, name);
    // The action's name is used twice: alone in its own field and inserted into the confirming
    // question.
    SetControlText(question_, FormatResText(IDS_CONFIRM_ACTION, {name}));
    MessageBeep(MB_ICONWARNING);
    SetForegroundWindow(Handle());
}

void TFormaMssg::SetOverwriteQuestion(int action, const std::wstring& path) {
    SetQuestion(action, path, ResText(IDS_FILE_EXISTS));
    // Must follow SetQuestion, which writes its own confirming question into the same label.
    SetControlText(question_, ResText(IDS_OVERWRITE_QUESTION));
}

}  // namespace kv::win
