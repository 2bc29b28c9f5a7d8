#pragma once
// One file or folder found for a session, and the owning list that holds them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kv {

class CFileItem {
public:
    std::string Path;        // full path; a folder's path ends in a separator
    bool IsFolder = false;
    std::string RootPath;    // the selected folder it was found in, or its own path when selected directly
    std::string DestFolder;  // where its output goes (with a trailing separator), or empty: in place
    std::uint64_t Size = 0;  // 0 for folders
    std::uint32_t Attributes = 0xFFFFFFFFu;  // not known until read
    std::uint64_t WriteTime = 0;             // recorded; the decrypt flow does not read it
    // The file found (for a walked file the entry itself, never a link's
    // target): the flow works only on this very file, whatever holds its
    // name by the time it is opened or deleted.
    TFileIdentity Identity;
};

// Owns its items and frees them when cleared or destroyed; never holds null.
class CFileItemList {
public:
    // Takes ownership; a null item raises CLogicError.
    CFileItem& Add(std::unique_ptr<CFileItem> item);
    void Clear() { items_.clear(); }
    void Reserve(std::size_t count) { items_.reserve(count); }
    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    CFileItem& operator[](std::size_t index) { return *items_[index]; }
    const CFileItem& operator[](std::size_t index) const { return *items_[index]; }

private:
    std::vector<std::unique_ptr<CFileItem>> items_;
};

}  // namespace kv
