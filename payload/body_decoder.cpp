#include "payload/body_decoder.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include "base/wipe_memory.h"
#include "payload/body_channel.h"
#include "payload/cipher_feed.h"
#include "payload/compression_error.h"
#include "payload/content_splitter.h"
#include "payload/inflate_worker.h"
#include "payload/inflater.h"
#include "payload/my_zlib.h"
#include "payload/zeroed_blocks.h"

namespace kv {

namespace {

constexpr int kWipePasses = 12;

// The buffers of one decode. Their destructor wipes the part of each buffer
// that ever held data (which leaves it all zero, as the block cache wants it
// back), then lets it go.
struct TWorkingSet {
    explicit TWorkingSet(const TBodySettings& settings) {
        input[0] = TakeZeroedBlock(kInputSize);
        if (settings.Compressed) {
            window = TakeZeroedBlock(TMyZlib::kWindowSize);
            // Repair keeps every byte that inflates before damage: zlib's.
            // Otherwise damage fails the file, and the fastest inflater serves.
            inflater = settings.RepairMode ? MakeZlibInflater(settings.CompressionLevel)
                                           : MakeFastInflater(settings.CompressionLevel);
        }
    }
    ~TWorkingSet() {
        for (int i = 0; i < 2; ++i) WipeMemory(input[i].get(), inputUsed[i], kWipePasses);
        WipeMemory(window.get(), windowUsed, kWipePasses);
    }
    TWorkingSet(const TWorkingSet&) = delete;
    TWorkingSet& operator=(const TWorkingSet&) = delete;

    // The read-ahead's area, for two cores.
    void AddSecondInput() { input[1] = TakeZeroedBlock(kInputSize); }
    std::uint8_t* ReadArea(int i = 0) const { return input[i].get() + CCipherFeed::kCarryRoom; }

    static constexpr std::size_t kInputSize = CCipherFeed::kCarryRoom + kBodyReadSize;
    TZeroedBlock input[2];  // kCarryRoom bytes for the hold-back, then the read area
    TZeroedBlock window;
    std::unique_ptr<CInflater> inflater;
    std::size_t inputUsed[2] = {};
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

using TInflateEvent = CInflateWorker::TEvent;

// The events of one block made on this thread, as the worker makes them on its own.
class CInlineInflation {
public:
    CInlineInflation(TWorkingSet& work, const std::uint8_t* data, std::size_t size)
        : work_(work), ended_(work.inflater->Ended()) {
        if (!ended_) work_.inflater->BeginBlock(data, static_cast<unsigned>(size));
    }

    TInflateEvent Next() {
        TInflateEvent event;
        if (ended_) {
            event.Kind = TInflateEvent::AlreadyEnded;
            return event;
        }
        try {
            event.Size = work_.inflater->NextWindow(work_.window.get(), event.More);
        } catch (const CCompressionError&) {
            event.Kind = TInflateEvent::Refused;
            return event;
        }
        event.Data = work_.window.get();
        work_.windowUsed = std::max(work_.windowUsed, event.Size);
        return event;
    }
    void Release() {}

private:
    TWorkingSet& work_;
    const bool ended_;
};

bool MachineHasTwoProcessors() {
    static const bool two = std::thread::hardware_concurrency() >= 2;
    return two;
}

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

    bool WantsTwoCores() const {
        if (!settings_.Compressed || settings_.Cores == TCoreUse::One) return false;
        return settings_.Cores == TCoreUse::Two ||
               (settings_.ContentLength >= kTwoCoreContent && MachineHasTwoProcessors());
    }

    TBodyOutcome DecodeReads() {
        if (WantsTwoCores()) {
            work_.AddSecondInput();
            std::unique_ptr<CInflateWorker> worker;
            try {
                worker = std::make_unique<CInflateWorker>(*work_.inflater);
            } catch (const std::system_error&) {
                // No second thread to be had: one thread does it all.
            }
            if (worker) return DecodeReadsOnTwoCores(*worker);
        }
        for (;;) {
            std::uint8_t* decoded = nullptr;
            std::size_t size = 0;
            if (ReadDecrypted(0, decoded, size) == TBodyOutcome::Skipped) return TBodyOutcome::Skipped;
            if (size == 0) return TBodyOutcome::Ok;
            TBodyOutcome outcome;
            if (settings_.Compressed) {
                CInlineInflation inflation(work_, decoded, size);
                outcome = SplitInflated(inflation);
            } else {
                outcome = SplitStored(decoded, size);
            }
            if (outcome != TBodyOutcome::Ok) return outcome;
        }
    }

    // Reads into area `area` until one block is decrypted (`size` > 0) or the
    // body has ended (`size` = 0). Ok or Skipped.
    TBodyOutcome ReadDecrypted(int area, std::uint8_t*& decoded, std::size_t& size) {
        std::uint8_t* const start = work_.ReadArea(area);
        std::size_t& used = work_.inputUsed[area];
        for (;;) {
            std::uint32_t read = 0;
            if (!channel_.Read(start, kBodyReadSize, read)) return TBodyOutcome::Skipped;
            if (read > 0) {
                used = std::max<std::size_t>(used, CCipherFeed::kCarryRoom + read);
                decoded = feed_.Chunk(start, read, size);
                channel_.Consumed(read);
                if (size == 0) continue;
            } else {
                decoded = start;
                size = feed_.Final(start);
                used = std::max<std::size_t>(used, CCipherFeed::kCarryRoom + size);
            }
            return TBodyOutcome::Ok;
        }
    }

    // One read ahead of the block being inflated, kept aside until that
    // block has been written and judged.
    struct TReadAhead {
        TBodyOutcome Outcome = TBodyOutcome::Ok;
        std::exception_ptr Failure;
        bool Ended = false;  // nothing was submitted: the body ended, was skipped or failed
    };

    TReadAhead ReadAndSubmit(int area, CInflateWorker& worker) {
        TReadAhead ahead;
        try {
            std::uint8_t* decoded = nullptr;
            std::size_t size = 0;
            ahead.Outcome = ReadDecrypted(area, decoded, size);
            if (ahead.Outcome == TBodyOutcome::Ok && size > 0)
                worker.Submit(decoded, size);
            else
                ahead.Ended = true;
        } catch (...) {
            ahead.Failure = std::current_exception();
            ahead.Ended = true;
        }
        return ahead;
    }

    // The worker inflates the block in one area while this thread reads and
    // decrypts the next into the other, then checks and writes the first.
    TBodyOutcome DecodeReadsOnTwoCores(CInflateWorker& worker) {
        int area = 0;
        TReadAhead ahead = ReadAndSubmit(area, worker);
        while (!ahead.Ended) {
            area = 1 - area;
            TReadAhead following = ReadAndSubmit(area, worker);
            const TBodyOutcome outcome = SplitInflated(worker);
            if (outcome != TBodyOutcome::Ok) return outcome;
            ahead = std::move(following);
        }
        if (ahead.Failure) std::rethrow_exception(ahead.Failure);
        return ahead.Outcome;
    }

    TBodyOutcome SplitStored(const std::uint8_t* data, std::size_t size) {
        channel_.Progress();
        return splitter_.Take(data, size);
    }

    // Splits and writes what one block inflates to, as its events come.
    template <class TInflation>
    TBodyOutcome SplitInflated(TInflation& inflation) {
        bool reported = false;
        for (;;) {
            const TInflateEvent event = inflation.Next();
            if (event.Kind == TInflateEvent::AlreadyEnded) {
                channel_.Progress();
                return TBodyOutcome::Ok;
            }
            if (event.Kind == TInflateEvent::Refused) {
                if (!settings_.RepairMode) return TBodyOutcome::KeyFailed;
                break;  // repair keeps what inflated before the damage and reads on
            }
            if (!reported) channel_.Progress();
            reported = true;
            const TBodyOutcome outcome = splitter_.Take(event.Data, event.Size);
            inflation.Release();
            if (outcome != TBodyOutcome::Ok) return outcome;
            if (!event.More) break;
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
