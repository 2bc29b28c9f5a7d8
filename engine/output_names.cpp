/*
 * Builds and checks output names purely as strings, without touching the disk. Whether a candidate
 * is free or a stored name already exists is for the caller to find out.
 */
#include "engine/output_names.h"

#include <algorithm>

#include "crypto/random.h"
#include "platform/path_strings.h"
#include "platform/reserved_names.h"

namespace kv {

namespace {

constexpr std::size_t kEncryptedExtensionLength = 4;  // ".kve"
const char kCopySuffix[] = " - ";
constexpr int kShortNamePhase = 998000;

}  // namespace

std::string OutputNameFromEncrypted(const std::string& encryptedPath) {
    // The last four characters go without being compared with ".kve"; the minimum keeps a shorter
    // path from underflowing and yields an empty name.
    std::string name = encryptedPath.substr(0, encryptedPath.size() - std::min(encryptedPath.size(), kEncryptedExtensionLength));
    const std::string extension = ExtractExtension(name);
    const std::size_t suffix = extension.find(kCopySuffix);
    // For "report.doc - Copy" the extension is ".doc - Copy" and the suffix starts at 4, so ".doc"
    // is kept.
    if (suffix != std::string::npos && suffix >= 3 && suffix <= 6) {
        const std::string kept = extension.substr(0, suffix);
        if (kept.find(' ') == std::string::npos) name.resize(name.size() - extension.size() + kept.size());
    }
    return name;
}

bool IsPlainStoredName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // accented names would be refused.
        if (static_cast<unsigned char>(c) < 32 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
    }
    return !IsReservedFileName(name);
}

std::string TemporaryNameCandidate(const std::string& folder, TRandom& random, int attempt) {
    if (attempt < kShortNamePhase) return folder + "XX" + std::to_string(random.MyInt(998000) + 1000) + ".XXX";
    return folder + "XX" + std::to_string(random.MyInt(9998000) + 1000) + ".YYY";
}

std::string RepairName(const std::string& path) { return ExtractDirectoryPart(path) + "Repair_" + ExtractNamePart(path); }

std::string RepairName(const std::string& output, const std::string& target, bool targetExists) {
    return RepairName(target.empty() || targetExists ? output : target);
}

}  // namespace kv
