#include "payload/body_decoder.h"

#include <algorithm>
#include <memory>

#include "base/wipe_memory.h"
#include "payload/body_channel.h"
#include "payload/cipher_feed.h"
#include "payload/compression_error.h"
#include "payload/content_splitter.h"
#include "payload/inflater.h"
#include "payload/my_zlib.h"

namespace kv {

namespace {

constexpr int kWipePasses = 12;

// The buffers of one decode. Their destructor wipes the part of each buffer
// that ever held data, then frees it.
struct TWorkingSet {
    explicit TWorkingSet(const TBodySettings& settings)
        : input(new std::uint8_t[CCipherFeed::kCarryRoom + kBodyReadSize]) {
        if (settings.Compressed) {
            window.reset(new std::uint8_t[TMyZlib::kWindowSize]);
            // Repair keeps every byte that inflates before damage: zlib's.
            // Otherwise damage fails the file, and the fastest inflater serves.
            inflater = settings.RepairMode ? MakeZlibInflater(settings.CompressionLevel)
                                           : MakeFastInflater(settings.CompressionLevel);
        }
    }
    ~TWorkingSet() {
        WipeMemory(input.get(), inputUsed, kWipePasses);
        WipeMemory(window.get(), windowUsed, kWipePasses);
    }
    TWorkingSet(const TWorkingSet&) = delete;
    TWorkingSet& operator=(const TWorkingSet&) = delete;

    std::uint8_t* ReadArea() const { return input.get() + CCipherFeed::kCarryRoom; }

    std::unique_ptr<std::uint8_t[]> input;  // kCarryRoom bytes for the hold-back, then the read area
    std::unique_ptr<std::uint8_t[]> window;
    std::unique_ptr<CInflater> inflater;
    std::size_t inputUsed = 0;
    std::size_t windowUsed = 0;
};

// Closes the chain's decode run on every way out, before the working set is wiped.
class CDecodeRun {
public:
    explicit CDecodeRun(CCipherFeed& feed) : feed_(feed) {}
    ~CDecodeRun() { feed_.End(); }
    CDecodeRun(const CDecodeRun&) = delete;
    CDecodeRun& operator=(const CDecodeRun&) = delete;

private:
    CCipherFeed& feed_;
};

class CPayloadDecoder {
public:
    CPayloadDecoder(TCipher& chain, CBodyChannel& channel, const TBodySettings& settings)
        : channel_(channel), settings_(settings), work_(settings), feed_(chain),
          splitter_(settings.ContentLength, channel) {}

    TBodyOutcome Run(std::string& storedName) {
        CDecodeRun run(feed_);
        feed_.Begin();
        const TBodyOutcome outcome = DecodeReads();
        if (outcome != TBodyOutcome::Ok) return outcome;
        if (settings_.Compressed && !StreamEnded() && !settings_.RepairMode) return TBodyOutcome::KeyFailed;
        return splitter_.Finish(settings_.NameStored, storedName);
    }

private:
    bool StreamEnded() const { return work_.inflater->Ended(); }

    TBodyOutcome DecodeReads() {
        std::uint8_t* const area = work_.ReadArea();
        for (;;) {
            std::uint32_t read = 0;
            if (!channel_.Read(area, kBodyReadSize, read)) return TBodyOutcome::Skipped;
            std::uint8_t* decoded = area;
            std::size_t size = 0;
            if (read > 0) {
                work_.inputUsed = std::max<std::size_t>(work_.inputUsed, CCipherFeed::kCarryRoom + read);
                decoded = feed_.Chunk(area, read, size);
                channel_.Consumed(read);
                if (size == 0) continue;
            } else {
                size = feed_.Final(area);
                work_.inputUsed = std::max<std::size_t>(work_.inputUsed, CCipherFeed::kCarryRoom + size);
                if (size == 0) return TBodyOutcome::Ok;
            }
            const TBodyOutcome outcome = settings_.Compressed ? InflateAndSplit(decoded, size) : SplitStored(decoded, size);
            if (outcome != TBodyOutcome::Ok) return outcome;
        }
    }

    TBodyOutcome SplitStored(const std::uint8_t* data, std::size_t size) {
        channel_.Progress();
        return splitter_.Take(data, size);
    }

    TBodyOutcome InflateAndSplit(const std::uint8_t* data, std::size_t size) {
        CInflater& inflater = *work_.inflater;
        if (StreamEnded()) {
            channel_.Progress();
            return TBodyOutcome::Ok;
        }
        inflater.BeginBlock(data, static_cast<unsigned>(size));
        bool reported = false;
        for (bool more = true; more;) {
            std::size_t produced = 0;
            try {
                produced = inflater.NextWindow(work_.window.get(), more);
            } catch (const CCompressionError&) {
                if (!settings_.RepairMode) return TBodyOutcome::KeyFailed;
                break;  // repair keeps what inflated before the damage and reads on
            }
            work_.windowUsed = std::max(work_.windowUsed, produced);
            if (!reported) channel_.Progress();
            reported = true;
            const TBodyOutcome outcome = splitter_.Take(work_.window.get(), produced);
            if (outcome != TBodyOutcome::Ok) return outcome;
        }
        if (!reported) channel_.Progress();
        return TBodyOutcome::Ok;
    }

    CBodyChannel& channel_;
    const TBodySettings& settings_;
    TWorkingSet work_;
    CCipherFeed feed_;
    CContentSplitter splitter_;
};

}  // namespace

TBodyOutcome DecodePayload(TCipher& chain, CBodyChannel& channel, const TBodySettings& settings, std::string& storedName) {
    CPayloadDecoder decoder(chain, channel, settings);
    return decoder.Run(storedName);
}

}  // namespace kv
