#pragma once
// Shared driver for the block-cipher tests: the known-answer files of
// tests/data/block/ and the rules every cipher must keep whatever its
// algorithm.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "crypto/cipher.h"

namespace kv::test {

// A new, uninitialised cipher of the named class ("TCipher_Gost", ...), or
// null for an unknown name.
std::unique_ptr<TCipher> MakeBlockCipher(const std::string& className);

// Runs every record of tests/data/block/<file> against the class named by the
// record's section. Each cipher is passed to `prepare` (when given) right
// after construction. Record fields: Key (hex) or KeyText, Mode = ECB
// (default; every block of In coded alone, and decoded back), CBC or CTS (one
// EncodeBuffer call with IV, or without one when absent; then Done and
// DecodeBuffer back, in place), In, Out. Failures name the record's line.
// Returns the number of records checked.
int CheckBlockVectorFile(const std::string& file, const std::function<void(TCipher&)>& prepare = {});

// Checks the rules that hold for every cipher class: coding
// before Init raises code 3 and changes nothing; a key of KeySize + 1 bytes is
// cut (or raises code 2 with the fixed message and leaves the object
// uninitialised); the last byte of a full-length key counts; Decode inverts
// Encode; CBC and CTS coding in one call equals coding block by block and
// equals coding in place; CBC encoding then decoding restores every length; a
// short decode after Init is the data XOR E(IV) and leaves Feedback = IV ^ E(IV).
void CheckCommonCipherRules(const std::function<std::unique_ptr<TCipher>()>& make);

// Deterministic test bytes.
std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed);

// Encodes each block of `data` (a whole number of blocks) alone with `cipher`.
std::vector<std::uint8_t> EncodeBlocks(TCipher& cipher, std::vector<std::uint8_t> data);

}  // namespace kv::test
