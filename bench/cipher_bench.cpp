// CBC decoding speed of the four block ciphers, the operation the
// decrypter spends its time in: 64 MiB decoded in place per cipher, in 1 MiB
// calls, best of three runs. Rijndael is measured with the portable table
// code and, where the CPU has them, with the AES instructions.
//
// Built as kv_cipher_bench with -DKV_BUILD_BENCH=ON.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "crypto/blowfish.h"
#include "crypto/des.h"
#include "crypto/gost.h"
#include "crypto/rijndael.h"

namespace {

constexpr std::size_t kTotal = 64u << 20;
constexpr std::size_t kChunk = 1u << 20;

double MegabytesPerSecond(kv::TCipher& cipher, std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> key(static_cast<std::size_t>(cipher.KeySize()));
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = std::uint8_t(i * 37 + 1);
    cipher.Mode = kv::cmCBC;
    cipher.Init(key.data(), static_cast<int>(key.size()), nullptr);
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        cipher.Done();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at < kTotal; at += kChunk)
            cipher.DecodeBuffer(data.data() + at, data.data() + at, static_cast<int>(kChunk));
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        const double rate = double(kTotal) / (1024.0 * 1024.0) / seconds.count();
        if (rate > best) best = rate;
    }
    return best;
}

void Report(const char* name, kv::TCipher& cipher, std::vector<std::uint8_t>& data) {
    std::printf("%-28s %8.1f MB/s\n", name, MegabytesPerSecond(cipher, data));
    std::fflush(stdout);
}

}  // namespace

int main() {
    std::vector<std::uint8_t> data(kTotal);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = std::uint8_t(i * 131 + (i >> 11));
    std::printf("CBC decoding of %zu MiB, in place, best of 3\n", kTotal >> 20);

    kv::TCipher_Blowfish blowfish;
    Report("Blowfish", blowfish, data);

    kv::TCipher_Rijndael portable;
    portable.ForcePortable(true);
    Report("Rijndael-256 (portable)", portable, data);
    if (kv::TCipher_Rijndael::HardwareSupported()) {
        kv::TCipher_Rijndael hardware;
        Report("Rijndael-256 (AES-NI)", hardware, data);
    } else {
        std::printf("%-28s (no AES instructions on this CPU)\n", "Rijndael-256 (AES-NI)");
    }

    kv::TCipher_3DES tripleDes;
    Report("TripleDES", tripleDes, data);

    kv::TCipher_Gost gost;
    Report("Gost", gost, data);
    return 0;
}
