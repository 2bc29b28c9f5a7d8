/*
 * Adds to the owning list, refusing null because indexing dereferences each element without a
 * check.
 */
#include "engine/file_item.h"

#include "base/errors.h"

namespace kv {

CFileItem& CFileItemList::Add(std::unique_ptr<CFileItem> item) {
    if (!item) throw CLogicError("A null item cannot join a file list.");
    items_.push_back(std::move(item));
    return *items_.back();
}

}  // namespace kv
