/*
 * Gives each test a folder of its own and helpers that move whole files as byte strings. The
 * constructor claims a new name, and the destructor clears away whatever the test left there. The
 * helpers throw when a file cannot be opened, so a bad setup stops the test at once.
 */
#include "tests/support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kv::test {

namespace fs = std::filesystem;

CTempFolder::CTempFolder() {
    // Shared by all objects in the process, so two folders made at the same clock reading still
    // get different names.
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() /
            ("kvtest-" + std::to_string(stamp % 1000000007) + "-" + std::to_string(counter++));
        // False means the name already exists; the next round then tries a new counter value.
        // Other errors throw.
        if (fs::create_directory(candidate)) {
            // Joining with an empty name adds the trailing separator that operator/ relies on.
            path_ = (candidate / "").string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

CTempFolder::~CTempFolder() {
    // Errors are collected here and dropped, since a throwing destructor would end the program.
    std::error_code ignored;
    // Read-only files must become writable before Windows lets them go.
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator(); it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

#ifdef _WIN32
void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write a file named in UTF-16");
}
#endif

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    // An empty file sets the fail state of the text stream, yet str() still returns an empty
    // string.
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace kv::test
