/*
 * Splits a path into components, resolves "." and ".." on that list and joins the rest again. Both
 * public functions share these steps; the relative path then compares two resolved lists. Links
 * are not considered, so ".." simply drops the component written before it.
 */
#include "platform/posix/lexical_path.h"

#include <vector>

namespace kv {

namespace {

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            // Skipping empty parts makes repeated, leading and trailing slashes vanish; callers
            // must look at the path itself for those.
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

std::vector<std::string> Resolved(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> kept;
    for (const std::string& part : Components(path)) {
        if (part == ".") continue;
        if (part == "..") {
            // A ".." that was kept cannot be cancelled by another: "a/../../../b" becomes
            // "../../b". At the root of an absolute path it is dropped.
            if (!kept.empty() && kept.back() != "..")
                kept.pop_back();
            else if (!absolute)
                kept.push_back(part);
            continue;
        }
        kept.push_back(part);
    }
    return kept;
}

std::string Joined(const std::vector<std::string>& parts, std::size_t from) {
    std::string result;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (!result.empty()) result += '/';
        result += parts[i];
    }
    return result;
}

}  // namespace

std::string LexicalCanonicalPath(const std::string& path) {
    if (path.empty()) return path;
    const bool absolute = path[0] == '/';
    std::string result = (absolute ? "/" : "") + Joined(Resolved(path), 0);
    // The empty check matters for "a/../": adding a slash to its empty result would name the root.
    if (path.back() == '/' && !result.empty() && result.back() != '/') result += '/';
    return result;
}

bool LexicalRelativePath(const std::string& fromFolder, const std::string& to, std::string& result) {
    result.clear();
    if (fromFolder.empty() || fromFolder[0] != '/' || to.empty() || to[0] != '/') return false;
    const std::vector<std::string> from = Resolved(fromFolder);
    const std::vector<std::string> target = Resolved(to);
    std::size_t common = 0;
    while (common < from.size() && common < target.size() && from[common] == target[common]) ++common;
    std::string up;
    // One step up for each source component past the common ones: from "/a/b/c" to "/a/x" one is
    // common, giving "../../x".
    for (std::size_t i = common; i < from.size(); ++i) up += "../";
    const std::string down = Joined(target, common);
    if (up.empty())
        result = down.empty() ? "." : "./" + down;
    else
        result = down.empty() ? up.substr(0, up.size() - 1) : up + down;
    return true;
}

}  // namespace kv
