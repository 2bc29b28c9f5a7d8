#pragma once
// --shard: a stable share of a run's containers, so that N processes (or
// machines, or the tasks of a scheduler's job array) each take their part of
// one tree and together take every container once. A container belongs to
// share K of N by a hash of its path below the parent of the folder named
// (the same wherever the tree is mounted).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kv::cli {

struct TShard {
    std::uint64_t Index = 0;  // 0 .. Count-1
    std::uint64_t Count = 1;
};

// The variables of the environment, by name (null: not set).
using TEnvironment = std::function<const char*(const char* name)>;

// "K/N" (0 <= K < N); "env": the same from KVDECRYPT_SHARD; "slurm": a job
// array's task (SLURM_ARRAY_TASK_ID less SLURM_ARRAY_TASK_MIN, of
// SLURM_ARRAY_TASK_COUNT); "k8s/N": an indexed Job's JOB_COMPLETION_INDEX of
// N. Nothing when the text or the variables do not give a share.
std::optional<TShard> ParseShard(const std::string& share, const TEnvironment& environment);

// The key a container is shared out by: `path` below the parent of the
// folder `root` it was found in (or named by), with '/' separators.
std::string ShardKey(const std::string& path, const std::string& root);

bool InShard(const TShard& shard, const std::string& key);

}  // namespace kv::cli
