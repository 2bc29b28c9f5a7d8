#pragma once
// Reader for known-answer vector files: records of `Name = value` lines,
// separated by blank lines; `#` starts a comment line; `[Section]` lines set
// the section of the records that follow.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

struct VectorRecord {
    std::string file;
    int line = 0;  // line of the record's first field
    std::string section;
    std::map<std::string, std::string> fields;

    bool Has(const std::string& name) const { return fields.count(name) != 0; }
    // The field's text; throws std::runtime_error naming the record when missing.
    const std::string& Text(const std::string& name) const;
    // The field as hex bytes (spaces allowed); throws on bad hex.
    std::vector<std::uint8_t> Bytes(const std::string& name) const;
    // "file:line" for failure messages.
    std::string Where() const { return file + ":" + std::to_string(line); }
};

// Reads tests/data/<relativePath>; throws std::runtime_error when unreadable.
std::vector<VectorRecord> ReadVectorFile(const std::string& relativePath);

std::vector<std::uint8_t> HexToBytes(const std::string& hex);
std::string BytesToHex(const std::uint8_t* data, std::size_t size);
inline std::string BytesToHex(const std::vector<std::uint8_t>& v) { return BytesToHex(v.data(), v.size()); }

}  // namespace kv::test
