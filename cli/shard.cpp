/*
 * Turns a share description into an index and a count, and decides by hash which keys fall into
 * that share. Each accepted form of the description ends in Checked, so a parsed share has a
 * nonzero count and an index below it. For a container, ShardKey makes the key that InShard then
 * hashes; processes agree on the split only if they use the same count and key.
 */
#include "cli/shard.h"

#include <cstdlib>

#include "platform/path_strings.h"

namespace kv::cli {

namespace {

std::optional<std::uint64_t> ParseIndex(const char* text) {
    if (text == nullptr) return std::nullopt;
    const std::string digits = text;
    // Nine digits at most, so the conversion cannot overflow; signs, spaces and empty text are
    // refused.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::strtoull(digits.c_str(), nullptr, 10);
}

std::optional<TShard> Checked(std::optional<std::uint64_t> index, std::optional<std::uint64_t> count) {
    if (!index || !count || *count == 0 || *index >= *count) return std::nullopt;
    return TShard{*index, *count};
}

}  // namespace

std::optional<TShard> ParseShard(const std::string& share, const TEnvironment& environment) {
    if (share == "env") {
        const char* value = environment("KVDECRYPT_SHARD");
        // The variable may hold any other form, such as "slurm" or "2/8"; "env" itself is refused
        // because it would recurse without end.
        return value == nullptr || std::string(value) == "env" ? std::nullopt : ParseShard(value, environment);
    }
    if (share == "slurm") {
        const std::optional<std::uint64_t> id = ParseIndex(environment("SLURM_ARRAY_TASK_ID"));
        const char* min = environment("SLURM_ARRAY_TASK_MIN");
        // An unset minimum counts as 0, but one that is set and malformed gives no share.
        const std::optional<std::uint64_t> first = min == nullptr ? std::optional<std::uint64_t>(0) : ParseIndex(min);
        if (!id || !first || *id < *first) return std::nullopt;
        // Array tasks need not start at 0: with ID 7, minimum 5 and count 4 this gives share 2 of
        // 4.
        return Checked(*id - *first, ParseIndex(environment("SLURM_ARRAY_TASK_COUNT")));
    }
    const std::size_t slash = share.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string index = share.substr(0, slash);
    // Everything after the first slash must be digits, so "1/2/3" is refused.
    const std::optional<std::uint64_t> count = ParseIndex(share.c_str() + slash + 1);
    if (index == "k8s") return Checked(ParseIndex(environment("JOB_COMPLETION_INDEX")), count);
    return Checked(ParseIndex(index.c_str()), count);
}

std::string ShardKey(const std::string& path, const std::string& root) {
    const std::string parent = ExtractDirectoryPart(ExcludeTrailingSeparators(root));
    // A path that does not begin with the parent is used whole.
    std::string key = path.compare(0, parent.size(), parent) == 0 ? path.substr(parent.size()) : path;
    for (char& c : key)
        if (EndsPathElement(c)) c = '/';
    return key;
}

bool InShard(const TShard& shard, const std::string& key) {
    // FNV-1a, 64 bits: the same share for the same key on every system.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : key) {
        // Through unsigned char, since a signed char above 0x7F would be sign-extended and change
        // the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Each key has exactly one remainder, so shares 0 to Count-1 neither overlap nor leave a gap.
    // Count must not be 0.
    return hash % shard.Count == shard.Index;
}

}  // namespace kv::cli
