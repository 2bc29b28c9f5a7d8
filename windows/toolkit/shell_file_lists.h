#pragma once
// File lists handed over by the shell: a drop on a window (WM_DROPFILES) and
// the clipboard's file list (the shell's file-drop format, CF_HDROP).
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace kv::win {

// Appends the names of `drop` (as the system holds them, in UTF-16, in the
// shell's order; empty names skipped) to `files`. A null handle adds
// nothing. The caller releases the handle (DragFinish).
void GetDroppedFiles(HDROP drop, std::vector<std::wstring>& files);
// Appends the clipboard's file list to `files` (through the OLE clipboard);
// a failing COM call raises CCOMError.
void GetClipboardFiles(std::vector<std::wstring>& files);
// The clipboard offers a file list.
bool ClipboardHasFiles();

}  // namespace kv::win
