// The stored-name check, after the code-page conversion the command-line
// program applies: a name that passes can only name a file inside the
// output folder, and the names made from encrypted names stay sound.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/code_page.h"
#include "engine/output_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string stored(reinterpret_cast<const char*>(data), size);
    for (int codePage : {0, 1252, 932}) {
        const std::string name = kv::cli::StoredNameToFileName(stored, codePage);
        if (!kv::IsPlainStoredName(name)) continue;
        if (name == "." || name == ".." || name.find_first_of(std::string("/\\:\x7f\0", 5)) != std::string::npos) std::abort();
        for (char c : name)
            if (static_cast<unsigned char>(c) < 32) std::abort();
    }
    const std::string output = kv::OutputNameFromEncrypted(stored);
    if (output.size() > stored.size()) std::abort();
    return 0;
}
