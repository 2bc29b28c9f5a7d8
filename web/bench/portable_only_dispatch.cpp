// The native benchmark's stand-in for the instruction-set dispatch: the CPU
// is reported without the AES and carry-less-multiply instructions, so the
// engine runs the same portable code that the module runs (table Rijndael,
// zlib's CRC-32) and the table compares like with like. Linked only into the
// native benchmark build in place of the dispatching sources; the product
// keeps its own choice.
#include <cstdlib>

#include "crypto/crc32_clmul.h"
#include "crypto/rijndael_aesni.h"
#include "crypto/rijndael_vaes.h"

namespace kv {

bool rijndael_aesni::Supported() { return false; }
// Never reached: the callers ask Supported() first.
void rijndael_aesni::EncryptBlock(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*) { std::abort(); }
void rijndael_aesni::DecryptBlock(const std::uint8_t*, int, const std::uint8_t*, std::uint8_t*) { std::abort(); }
void rijndael_aesni::DecryptCBC(const std::uint8_t*, int, std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t) {
    std::abort();
}

bool rijndael_vaes::Supported() { return false; }
void rijndael_vaes::DecryptCBC(const std::uint8_t*, int, std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::size_t) {
    std::abort();
}

bool crc32_clmul::Supported() { return false; }
std::uint32_t crc32_clmul::Update(std::uint32_t, const void*, std::size_t) { std::abort(); }

}  // namespace kv
