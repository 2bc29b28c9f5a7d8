// Writes a large stored ".kve" container part by part, for the page's memory
// run (scripts/bench-web.sh --memory): the tests' maker holds the whole file
// in memory several times over, which a 2 GiB container cannot afford.
//   kv_make_large_container OUT MIB PASSPHRASE [INITIALS]
// Prints the content's size and its CRC-32, by which the run checks the
// decrypted output.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crypto/crc32.h"
#include "tests/support/chain_encoder.h"
#include "tests/support/container_encoder.h"

namespace {

constexpr std::size_t kPart = 4 << 20;  // a whole number of blocks of every cipher

// Content that does not compress, the same on every run.
void FillContent(std::uint64_t& state, std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 8 == 0) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
        }
        data[i] = static_cast<std::uint8_t>(state >> (8 * (i % 8)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: kv_make_large_container OUT MIB PASSPHRASE [INITIALS]\n");
        return 2;
    }
    kv::test::TContainerPlan plan;
    plan.CompressionFlag = 'N';
    plan.Passphrase = argv[3];
    if (argc > 4) plan.Initials = argv[4];
    const std::uint64_t size = std::strtoull(argv[2], nullptr, 10) << 20;
    plan.ContentLength = size;

    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    const std::string header = kv::test::ContainerHeader(plan);
    bool written = std::fwrite(header.data(), 1, header.size(), out) == header.size();

    kv::test::CBodyEncryptor encryptor(plan.Passphrase, plan.Initials, plan.IV.data());
    std::vector<std::uint8_t> part(kPart + 4);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint64_t done = 0; written && done < size;) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(kPart, size - done));
        FillContent(state, part.data(), count);
        crc = kv::CRC32(crc, part.data(), count);
        done += count;
        std::size_t body = count;
        if (done == size) {  // the stored payload ends with the content's CRC-32, little-endian
            for (int i = 0; i < 4; ++i) part[body++] = static_cast<std::uint8_t>((~crc) >> (8 * i));
        }
        encryptor.Encrypt(part.data(), body);
        written = std::fwrite(part.data(), 1, body, out) == body;
    }
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    std::printf("%llu %u\n", static_cast<unsigned long long>(size), ~crc);
    return 0;
}
