#include "engine/output_names.h"

#include <algorithm>
#include <cctype>

#include "crypto/random.h"
#include "platform/path_strings.h"

namespace kv {

namespace {

constexpr std::size_t kEncryptedExtensionLength = 4;  // ".kve"
const char kCopySuffix[] = " - ";
constexpr int kShortNamePhase = 998000;

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool IsReservedDeviceName(const std::string& name) {
#ifdef _WIN32
    std::string base = UpperCase(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$")
        return true;
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
#else
    (void)name;
    (void)&UpperCase;
    return false;
#endif
}

}  // namespace

std::string OutputNameFromEncrypted(const std::string& encryptedPath) {
    std::string name = encryptedPath.substr(0, encryptedPath.size() - std::min(encryptedPath.size(), kEncryptedExtensionLength));
    const std::string extension = ExtractExtension(name);
    const std::size_t suffix = extension.find(kCopySuffix);
    if (suffix != std::string::npos && suffix >= 3 && suffix <= 6) {
        const std::string kept = extension.substr(0, suffix);
        if (kept.find(' ') == std::string::npos) name.resize(name.size() - extension.size() + kept.size());
    }
    return name;
}

bool IsPlainStoredName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 32 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
    }
    return !IsReservedDeviceName(name);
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
