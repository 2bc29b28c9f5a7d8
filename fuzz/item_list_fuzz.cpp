// Item-list splitting: any text splits without fault, and a split list
// joined again splits into the same items.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "command/item_list_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = kv::SplitItemList(text);
    for (const std::string& item : items)
        if (item.find('\0') != std::string::npos) std::abort();
    if (kv::SplitItemList(kv::JoinItemList(items)) != items) std::abort();
    return 0;
}
