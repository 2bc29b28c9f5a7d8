#pragma once
// The main window: where every run starts. Files reach it by a drop on the
// drop area, the open dialog of "Select Files", a paste of the clipboard's
// file list (popup menu or Ctrl+V inside the drop area); the program runs
// them through OnRunPaths. Started with parameters, the program runs those
// without ever showing the window. An interactive run hides
// the window while it works; afterwards the result line counts the decrypted
// files for 8.5 seconds.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "windows/toolkit/form.h"
#include "windows/toolkit/panel.h"

namespace kv::win {

class TMainForm : public TTBForm {
public:
    TMainForm();
    ~TMainForm() override;

    // Runs the paths given to the window (dropped, pasted, selected; as the
    // system holds them, in UTF-16) as a run that belongs to `parent`; set by
    // the program.
    std::function<void(const std::vector<std::wstring>& paths, HWND parent)> OnRunPaths;
    // An interactive run: the window hides while it works, then shows the
    // result line when a file was decrypted.
    void RunFromWindow(const std::vector<std::wstring>& paths);

    void ShowResultPanel();
    void HideResultPanel();

protected:
    bool OnClose() override;
    bool OnClick(int id) override;
    void OnNotify(int id, int code) override;
    bool OnShortcut(const MSG& message) override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void BuildDropArea();
    void BuildHelpLink();
    void BuildResultAndButtons();
    // Places the rows below the drop area and sizes the window to them.
    void Arrange(bool withResult);

    void ButtonSelectFilesClick();
    void PopupMenuPopup();
    void ItemPasteClick();
    void ButtonAboutClick();
    void ButtonCloseClick();
    void LabelHelpLinkClick();
    void LabelHelpLinkMouseEnter();
    void LabelHelpLinkMouseLeave();
    void FormPaint();
    LRESULT MsgContextMenu(WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PanelDropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT PanelDropMessage(UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<TPanel> panelDrop_, panelResult_, panelButtons_;
    HWND label1_ = nullptr, label2_ = nullptr, imageHelpLink_ = nullptr, labelHelpLink_ = nullptr;
    HWND labelSuccess_ = nullptr;
    HMENU popupMenu_ = nullptr;
    HBITMAP drop_ = nullptr, success_ = nullptr, helpLink_ = nullptr, paste_ = nullptr;
    WNDPROC panelDropOriginal_ = nullptr;
    bool painted_ = false;
};

}  // namespace kv::win
