#pragma once
// A small drawn animation in place of the system's stock clips: a magnifier
// over a folder (looking for files) or one or several sheets travelling from
// one folder to another (copying), redrawn from a timer while it plays.
#include <windows.h>

#include "windows/toolkit/form.h"
#include "windows/toolkit/window.h"

namespace kv::win {

enum class TAnimationClip { FindFolder, CopyFile, CopyFiles };

class TAnimation : public TWindow {
public:
    // Placed in `form`'s 96-DPI client pixels.
    TAnimation(TTBForm& form, int x, int y, int width, int height);
    void Open(TAnimationClip clip);
    void Play();
    void Stop();
    TAnimationClip Clip() const { return clip_; }
    bool Playing() const { return playing_; }

protected:
    bool PaintsItself() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;
    void OnTimer(UINT_PTR id) override;

private:
    void DrawFolder(HDC dc, int x, int y, int size) const;
    void DrawSheet(HDC dc, int x, int y, int size) const;

    TAnimationClip clip_ = TAnimationClip::CopyFile;
    bool playing_ = false;
    int frame_ = 0;
};

}  // namespace kv::win
