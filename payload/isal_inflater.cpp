#include "payload/isal_inflater.h"

#if defined(KV_HAVE_ISAL)

#include <isa-l/igzip_lib.h>

#include <new>
#include <string>

#include "base/wipe_memory.h"
#include "payload/compression_error.h"
#include "payload/my_zlib.h"
#include "payload/zeroed_blocks.h"

namespace kv {

namespace {

// zlib's codes for the same refusals, so that callers see one kind of failure.
constexpr int kDataError = -3;
constexpr int kNeedDictionary = 2;

// Blocks are aligned as operator new[] aligns them.
static_assert(alignof(inflate_state) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "inflate_state needs more alignment than a block has");

class CIsalInflater : public CInflater {
public:
    // The state (85 KiB) comes from the block cache: a fresh one for every
    // small file cost more than inflating it.
    CIsalInflater() : block_(TakeZeroedBlock(sizeof(inflate_state))), state_(new (block_.get()) inflate_state) {
        isal_inflate_init(state_);
        state_->crc_flag = ISAL_ZLIB_NO_HDR_VER;
    }
    ~CIsalInflater() override { SecureZero(state_, sizeof(inflate_state)); }
    CIsalInflater(const CIsalInflater&) = delete;
    CIsalInflater& operator=(const CIsalInflater&) = delete;

    void BeginBlock(const void* data, unsigned size) override {
        next_ = static_cast<const std::uint8_t*>(data);
        left_ = size;
    }

    std::size_t NextWindow(std::uint8_t* window, bool& more) override {
        more = false;
        if (pendingError_ != 0) Refuse("ISA-L inflate error " + std::to_string(pendingError_), kDataError);
        if (ended_) return 0;
        while (headerHave_ < 2 && left_ > 0) {
            header_[headerHave_++] = *next_++;
            --left_;
        }
        if (headerHave_ < 2) return 0;
        if (!headerChecked_) CheckHeader();

        inflate_state& state = *state_;
        state.next_in = const_cast<std::uint8_t*>(next_);
        state.avail_in = left_;
        state.next_out = window;
        state.avail_out = static_cast<std::uint32_t>(TMyZlib::kWindowSize);
        for (;;) {
            const int result = isal_inflate(&state);
            if (result != ISAL_DECOMP_OK) {
                // As with zlib, what inflated before the damage comes out first.
                if (state.avail_out == TMyZlib::kWindowSize) Refuse("ISA-L inflate error " + std::to_string(result), kDataError);
                pendingError_ = result;
                more = true;
                break;
            }
            if (state.block_state == ISAL_BLOCK_FINISH) {
                ended_ = true;
                break;
            }
            if (state.avail_out == 0) {
                more = true;
                break;
            }
            if (state.avail_in == 0) break;
        }
        next_ = state.next_in;
        left_ = state.avail_in;
        return TMyZlib::kWindowSize - state.avail_out;
    }

    bool Ended() const override { return ended_; }

private:
    // CMF and FLG as zlib's inflate judges them with 15 window bits.
    void CheckHeader() {
        const unsigned cmf = header_[0];
        const unsigned flg = header_[1];
        if ((cmf << 8 | flg) % 31 != 0) Refuse("incorrect header check", kDataError);
        if ((cmf & 0x0F) != 8) Refuse("unknown compression method", kDataError);
        // zlib checks the window size but not the distances against it (only
        // against the history it has), so the distances here are not bound to it either.
        if ((cmf >> 4) + 8 > 15) Refuse("invalid window size", kDataError);
        if (flg & 0x20) Refuse("need dictionary", kNeedDictionary);
        headerChecked_ = true;
    }

    [[noreturn]] void Refuse(const std::string& why, int code) {
        throw CCompressionError("Error decompressing (ISA-L): " + why, code);
    }

    TZeroedBlock block_;
    inflate_state* state_;  // in block_
    const std::uint8_t* next_ = nullptr;
    std::uint32_t left_ = 0;
    std::uint8_t header_[2] = {};
    int headerHave_ = 0;
    bool headerChecked_ = false;
    bool ended_ = false;
    int pendingError_ = 0;  // raised on the next NextWindow
};

}  // namespace

std::unique_ptr<CInflater> MakeIsalInflater() { return std::make_unique<CIsalInflater>(); }

}  // namespace kv

#endif
