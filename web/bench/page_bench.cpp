// Decoding speed of the engine as the page runs it: one file through the
// session over the browser file system, input in memory, output counted and
// dropped; for each cipher and the four-cipher chain, stored and compressed.
// The same source builds natively (scripts/bench-web.sh runs both), so the
// table compares the module in Chromium with the native build side by side.
// Prints MB/s of content, best of three.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "crypto/crc32.h"
#include "crypto/rijndael.h"
#include "tests/support/container_encoder.h"
#include "web/decrypt_attempt.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#define KV_BENCH_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define KV_BENCH_EXPORT extern "C"
#endif

namespace {

class CMemoryPage : public kv::web::CBrowserFiles {
public:
    explicit CMemoryPage(const std::string& input) : input_(input) {}
    std::int64_t ReadInput(int, std::uint64_t offset, void* buffer, std::uint32_t count) override {
        if (offset > input_.size()) return -1;
        const std::size_t n = std::min<std::size_t>(count, input_.size() - offset);
        input_.copy(static_cast<char*>(buffer), n, offset);
        return static_cast<std::int64_t>(n);
    }
    int OpenOutput() override { return next_++; }
    bool WriteOutput(int, const void*, std::uint32_t count) override {
        written += count;
        return true;
    }
    void DropOutput(int) override {}
    std::uint64_t written = 0;

private:
    const std::string& input_;
    int next_ = 1;
};

class CQuietEvents : public kv::web::CPageEvents {
public:
    void Message(const std::string& text) override { std::fprintf(stderr, "bench: %s\n", text.c_str()); }
    void Percent(int) override {}
};

// MB/s of content for one case; 0 when the file did not decrypt.
double RunCase(const std::string& initials, bool stored, std::size_t megabytes) {
    const std::string content = kv::test::SampleContent(megabytes << 20, 5);
    kv::test::TContainerPlan plan = kv::test::PlanOf(content, stored ? 'N' : 'Z');
    plan.Initials = initials;
    plan.Level = 6;
    const std::string container = kv::test::EncodeContainer(plan);
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        CMemoryPage page(container);
        CQuietEvents events;
        kv::web::CBrowserFileSystem files(page);
        files.AddInput("/in/1/bench.kve", 0, container.size(), 0);
        std::string passphrase = plan.Passphrase;
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = kv::web::DecryptAttempt(files, events, "/in/1/bench.kve", "/out/" + std::to_string(run),
                                                     passphrase, 0);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outcome.Result != kv::web::TAttemptResult::Decrypted || page.written != content.size()) return 0;
        best = std::max(best, static_cast<double>(content.size()) / 1e6 / seconds);
    }
    return best;
}

// MB/s of Rijndael CBC decoding alone (256-bit key, 64 KiB at a time, as the
// engine hands it blocks), to set beside the browser's own AES-CBC.
double RunRijndaelCbc(std::size_t megabytes) {
    std::string data = kv::test::SampleContent(megabytes << 20, 6);
    const std::uint8_t key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const std::uint8_t iv[16] = {};
    constexpr std::size_t kPiece = 64 << 10;
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        kv::TCipher_Rijndael cipher;
        cipher.Mode = kv::cmCBC;
        cipher.Init(key, sizeof key, iv);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t at = 0; at + kPiece <= data.size(); at += kPiece)
            cipher.DecodeBuffer(data.data() + at, data.data() + at, static_cast<int>(kPiece));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, static_cast<double>(data.size()) / 1e6 / seconds);
    }
    return best;
}

}  // namespace

// One line per case: "<initials> <stored|compressed> <MB/s>".
KV_BENCH_EXPORT void kv_bench(int megabytes) {
    for (const char* initials : {"B", "R", "T", "G", "BRTG"}) {
        for (const bool stored : {true, false}) {
            std::printf("%s %s %.1f\n", initials, stored ? "stored" : "compressed",
                        RunCase(initials, stored, static_cast<std::size_t>(megabytes)));
            std::fflush(stdout);
        }
    }
    std::printf("R cbc-alone %.1f\n", RunRijndaelCbc(static_cast<std::size_t>(megabytes)));
    std::fflush(stdout);
}

#if !defined(__EMSCRIPTEN__)
int main(int argc, char** argv) {
    // What the native side runs, for the table's reader (portable code only).
    std::printf("# Rijndael %s, CRC-32 %s\n", kv::TCipher_Rijndael::HardwareSupported() ? "AES instructions" : "tables",
                kv::CRC32Method());
    kv_bench(argc > 1 ? std::atoi(argv[1]) : 32);
    return 0;
}
#endif
