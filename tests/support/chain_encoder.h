#pragma once
// The encoding direction of a container body, for tests: what the maker's
// product does when it encrypts. The body is encrypted with the last-named
// cipher first and the first-named cipher last, each in cmCBC over the whole
// stream; the first-named cipher takes the header's IV, every other cipher
// E_K(all 0xFF); an algorithm named twice is keyed with zero bytes the second
// time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {
class TCipher;
}

namespace kv::test {

// The same encryption part by part, for bodies too big to hold: each cipher
// keeps its chaining state from one part to the next.
class CBodyEncryptor {
public:
    CBodyEncryptor(const std::string& passphrase, const std::string& initials, const std::uint8_t iv[16]);
    ~CBodyEncryptor();
    // Every part but the last must be a whole number of 16-byte blocks.
    void Encrypt(std::uint8_t* data, std::size_t size);

private:
    std::vector<std::unique_ptr<TCipher>> ciphers_;
};

// Encrypts `data` in place for the identifier string `initials` ("BRTG", ...).
void EncryptBody(const std::string& passphrase, const std::string& initials, const std::uint8_t iv[16],
                 std::vector<std::uint8_t>& data);

// Every identifier string of length 1 to 4 over the four initials (340 strings).
std::vector<std::string> AllAlgorithmStrings();

}  // namespace kv::test
