// The inflater over zlib, through the compression wrapper.
#include "payload/inflater.h"
#include "payload/my_zlib.h"

namespace kv {

namespace {

class CZlibInflater : public CInflater {
public:
    // A failed initialisation throws from here, so an inflater that exists has an open stream.
    explicit CZlibInflater(int level) { zlib_.MyInit(false, level); }
    void BeginBlock(const void* data, unsigned size) override { zlib_.BeginBlock(data, size); }
    std::size_t NextWindow(std::uint8_t* window, bool& more) override { return zlib_.NextWindow(window, more); }
    // Once this is true, BeginBlock throws CLogicError, so a caller has to ask before it offers
    // another block.
    bool Ended() const override { return zlib_.Status() == TMyZlib::kInflated || zlib_.Status() == TMyZlib::kDeflated; }

private:
    TMyZlib zlib_;
};

}  // namespace

std::unique_ptr<CInflater> MakeZlibInflater(int level) { return std::make_unique<CZlibInflater>(level); }

}  // namespace kv
