// The module's entry points for worker.js, and the JavaScript that the
// file system and the user seam call back into (the Worker's `kvHost`).
#include <emscripten/emscripten.h>

#include <exception>
#include <string>

#include "texts/ui_text.h"
#include "base/wipe_memory.h"
#include "web/decrypt_attempt.h"

// clang-format off
EM_JS(double, kvjs_read_input, (int input, double offset, void* buffer, unsigned count), {
    var bytes = kvHost.readInput(input, offset, count);
    if (!bytes) return -1;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});
EM_JS(int, kvjs_open_output, (), { return kvHost.openOutput(); });
// A view, not a copy: the Worker writes it to a file at once or copies it.
EM_JS(int, kvjs_write_output, (int output, const void* data, unsigned count), {
    return kvHost.writeOutput(output, HEAPU8.subarray(data, data + count)) ? 1 : 0;
});
EM_JS(void, kvjs_drop_output, (int output), { kvHost.dropOutput(output); });
EM_JS(void, kvjs_message, (const char* text), { kvHost.message(UTF8ToString(text)); });
EM_JS(void, kvjs_percent, (int percent), { kvHost.percent(percent); });
EM_JS(void, kvjs_output_done, (int output, const char* path, double size), {
    kvHost.outputDone(output, UTF8ToString(path), size);
});
// clang-format on

namespace kv::web {
namespace {

class CWorkerFiles : public CBrowserFiles {
public:
    std::int64_t ReadInput(int input, std::uint64_t offset, void* buffer, std::uint32_t count) override {
        return static_cast<std::int64_t>(kvjs_read_input(input, static_cast<double>(offset), buffer, count));
    }
    int OpenOutput() override { return kvjs_open_output(); }
    bool WriteOutput(int output, const void* data, std::uint32_t count) override {
        return kvjs_write_output(output, data, count) != 0;
    }
    void DropOutput(int output) override { kvjs_drop_output(output); }
};

class CWorkerEvents : public CPageEvents {
public:
    void Message(const std::string& text) override { kvjs_message(text.c_str()); }
    void Percent(int percent) override { kvjs_percent(percent); }
};

CWorkerFiles workerFiles;
CWorkerEvents workerEvents;
CBrowserFileSystem fileSystem(workerFiles);

}  // namespace
}  // namespace kv::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void kv_set_language(int spanish) {
    kv::SetUiLanguage(spanish ? kv::TLanguage::Spanish : kv::TLanguage::English);
}

EMSCRIPTEN_KEEPALIVE void kv_add_input(const char* path, int input, double size, double writeTime) {
    kv::web::fileSystem.AddInput(path, input, static_cast<std::uint64_t>(size), static_cast<std::uint64_t>(writeTime));
}

// `passphrase` (`length` bytes in the module's memory) is wiped before this
// returns. The result is a TAttemptResult; a decrypted output is announced
// through kvHost.outputDone first.
EMSCRIPTEN_KEEPALIVE int kv_attempt(const char* source, const char* destination, char* passphrase, int length,
                                    int answers) {
    using namespace kv::web;
    std::string secret(passphrase, static_cast<std::size_t>(length));
    kv::WipeMemory(passphrase, static_cast<std::size_t>(length), 1);
    try {
        const TAttemptOutcome outcome = DecryptAttempt(fileSystem, workerEvents, source, destination, secret, answers);
        if (outcome.Result == TAttemptResult::Decrypted)
            kvjs_output_done(fileSystem.OutputAt(outcome.Output), outcome.Output.c_str(),
                             static_cast<double>(fileSystem.SizeAt(outcome.Output)));
        return static_cast<int>(outcome.Result);
    } catch (const std::exception& error) {
        kv::WipeString(secret);
        workerEvents.Message(error.what());
    } catch (...) {
        kv::WipeString(secret);
    }
    return static_cast<int>(TAttemptResult::Failed);
}

}  // extern "C"
