/*
 * Copies file names out of a shell drop handle into a vector. The clipboard route fetches its list
 * through OLE as global memory and passes it to the same reader, while CStorageMedium keeps that
 * memory alive until the names are copied.
 */
#include "windows/toolkit/shell_file_lists.h"

#include <ole2.h>

#include "base/errors.h"
#include "platform/system_error.h"
#include "windows/toolkit/com_library.h"

namespace kv::win {

namespace {

// The longest path a drop or the clipboard can hand over here.
constexpr UINT kPathBuffer = 10240;

// Releases the storage medium also when the list cannot be read.
class CStorageMedium {
public:
    // Zeroed means TYMED_NULL, so the destructor has nothing to free if GetData never filled it.
    STGMEDIUM Medium{};
    ~CStorageMedium() { ReleaseStgMedium(&Medium); }
};

}  // namespace

void GetDroppedFiles(HDROP drop, std::vector<std::wstring>& files) {
    if (!drop) return;
    std::vector<wchar_t> name(kPathBuffer, L'\0');
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Cleared each round, so a failed query leaves an empty name to skip and not the previous
        // file again.
        std::fill(name.begin(), name.end(), L'\0');
        DragQueryFileW(drop, i, name.data(), kPathBuffer);
        if (name[0] != L'\0') files.emplace_back(name.data());
    }
}

void GetClipboardFiles(std::vector<std::wstring>& files) {
    CCOMObject<IDataObject> data;
    HRESULT result = OleGetClipboard(reinterpret_cast<IDataObject**>(data.Out()));
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    CStorageMedium storage;
    result = data->GetData(&format, &storage.Medium);
    if (FAILED(result)) ThrowCOMError(static_cast<std::int32_t>(result));
    // For CF_HDROP the memory block has the layout an HDROP refers to, so the handle can be used
    // as one.
    GetDroppedFiles(static_cast<HDROP>(storage.Medium.hGlobal), files);
}

bool ClipboardHasFiles() { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }

}  // namespace kv::win
