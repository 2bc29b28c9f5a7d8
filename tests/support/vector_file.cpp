/*
 * Parses text files of test vectors into records and converts between hex text and bytes.
 * ReadVectorFile collects fields in one open record and moves it to the result at a blank line, a
 * section line or the end of the file. Values stay text until a test asks for Bytes, so a bad hex
 * digit is reported only when that field is used, with the record's place in the file.
 */
#include "tests/support/vector_file.h"

#include <fstream>
#include <stdexcept>

namespace kv::test {

namespace {
std::string Trim(const std::string& s) {
    // Dropping the carriage return lets files with Windows line ends read the same on every
    // system.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

const std::string& VectorRecord::Text(const std::string& name) const {
    auto it = fields.find(name);
    if (it == fields.end()) throw std::runtime_error(Where() + ": missing field " + name);
    return it->second;
}

std::vector<std::uint8_t> VectorRecord::Bytes(const std::string& name) const {
    try {
        return HexToBytes(Text(name));
    } catch (const std::invalid_argument& e) {
        // Only bad hex is rewrapped. A missing field already carries its place from Text and
        // passes through unchanged.
        throw std::runtime_error(Where() + ": field " + name + ": " + e.what());
    }
}

std::vector<std::uint8_t> HexToBytes(const std::string& hex) {
    std::vector<std::uint8_t> out;
    // The first digit of a pair waits here; -1 means none is waiting. For "4 2", 4 waits across
    // the space, then 4 << 4 | 2 gives 0x42.
    int high = -1;
    for (char c : hex) {
        if (c == ' ' || c == '\t') continue;
        const int d = HexDigit(c);
        if (d < 0) throw std::invalid_argument("bad hex digit");
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | d));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

std::string BytesToHex(const std::uint8_t* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    s.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        s.push_back(digits[data[i] >> 4]);
        s.push_back(digits[data[i] & 15]);
    }
    return s;
}

std::vector<VectorRecord> ReadVectorFile(const std::string& relativePath) {
    const std::string path = std::string(KV_TEST_DATA_DIR) + "/" + relativePath;
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read vector file " + path);
    std::vector<VectorRecord> records;
    VectorRecord current;
    std::string section;
    auto flush = [&] {
        // Without this test, several blank lines in a row would add empty records.
        if (!current.fields.empty()) records.push_back(current);
        current = VectorRecord{};
    };
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = Trim(line);
        if (t.empty()) { flush(); continue; }
        // A comment line does not close the record, so it may stand between two fields.
        if (t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') { flush(); section = t.substr(1, t.size() - 2); continue; }
        // The first equals sign splits the line, so the value may contain more of them.
        const auto eq = t.find('=');
        if (eq == std::string::npos) throw std::runtime_error(relativePath + ":" + std::to_string(number) + ": expected Name = value");
        if (current.fields.empty()) {
            current.file = relativePath;
            current.line = number;
            current.section = section;
        }
        // A name repeated within a record keeps its last value.
        current.fields[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
    }
    // Saves the last record when the file does not end in a blank line.
    flush();
    return records;
}

}  // namespace kv::test
