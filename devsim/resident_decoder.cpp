/*
 * Simulates a decoder's resident code: a 64 KB controller memory, an optional sound flash, a RAM
 * buffer, the link handshake and the service-mode CVs. onLinkBytes collects link bytes in rx_, and
 * handleByte splits them into poll bytes, stray bytes and five-byte headers. handleHeader runs a
 * header at once or, for the two commands with a data block, answers 0xAA and parks the header in
 * pending_ until the block is complete; execute then applies the command and replies. Each answer
 * is scheduled on the Programmer after a delay, and the matching fault rule may shape it, withhold
 * it, or drop the link or restart the decoder after it. The link must come up in order: a link
 * code in CV8, then linkStarted, a poll at the decoder's polarity, and linkSelected.
 */
#include "devsim/resident_decoder.h"

#include <algorithm>
#include <utility>

#include "devsim/programmer.h"

namespace devsim {

namespace {

constexpr uint32_t kMemorySize = 0x10000;
constexpr uint32_t kPageSize = 512;
constexpr uint32_t kSectorSize = 0x10000;
constexpr uint32_t kFlashPageSize = 256;
// Matches the largest length byte (0 means 256), so a loaded data block always fits the buffer.
constexpr size_t kBufferSize = 256;
constexpr size_t kHeaderSize = 5;
constexpr uint8_t kDone = 0xAA;
constexpr uint8_t kRefused = 0xEE;
// A command or data block that has not been completed within this time is given up.
constexpr int64_t kStaleMs = 1000;

// A length byte: 0 stands for 256.
size_t lengthOf(uint8_t b)
{
    // Example: a length byte of 0x10 gives 16 and 0x00 gives 256, so a count is never zero.
    return b == 0 ? 256 : b;
}

uint16_t address16(const std::vector<uint8_t>& h)
{
    // Big-endian from header bytes 2 and 3; for '0' 10 FE 00 - the read starts at 0xFE00, and byte
    // 4 is unused.
    return uint16_t((h[2] << 8) | h[3]);
}

uint32_t address24(const std::vector<uint8_t>& h)
{
    // Three bytes a2 a1 a0, big-endian: 01 23 45 gives 0x012345.
    return (uint32_t(h[2]) << 16) | (uint32_t(h[3]) << 8) | h[4];
}

bool isCommand(uint8_t b)
{
    // Decides whether a byte opens a five-byte header; any other byte is logged and dropped on its
    // own.
    switch (b) {
    case command::ReadMemory:
    case command::ReadInfoBlock:
    case command::LoadBuffer:
    case command::ProgramBuffer:
    case command::ErasePage:
    case command::CheckCvs:
    case command::ReadFlash:
    case command::WriteFlashByte:
    case command::EraseSector:
    case command::WriteFlashPage:
    case command::ActivateFirst:
    case command::ActivateSecond:
        return true;
    default:
        return false;
    }
}

bool hasDataBlock(uint8_t command)
{
    // Only these two wait for a data block after their first 0xAA answer.
    return command == command::LoadBuffer || command == command::WriteFlashPage;
}

bool isAction(const FaultRule* rule, FaultRule::Action action)
{
    // A null rule matches no action, so a command without a fault rule runs normally.
    return rule && rule->action == action;
}

} // namespace

ResidentDecoder::ResidentDecoder(ResidentDecoderConfig config) : config_(std::move(config))
{
    memory_.assign(kMemorySize, 0xFF);
    flash_.assign(config_.flashSize, 0xFF);
    setMemory(kInfoPage, config_.info.bytes());
    setMemory(config_.info.headerAddress, config_.header.bytes());
    // A count of 0xFFFF means no CV image; otherwise cvs is cut to the count but never padded, so
    // missing CVs stay 0xFF.
    if (config_.header.cvCount != 0xFFFF) {
        std::vector<uint8_t> cvs = config_.cvs;
        cvs.resize(std::min<size_t>(cvs.size(), config_.header.cvCount));
        setMemory(config_.header.cvAddress, cvs);
    }
    // Places the loader mark that start() looks for at the address held in info word 56.
    if (config_.startInLoader)
        memory_[config_.info.loaderFirst] = kLoaderMark;
    // start() reads the mark from memory_, so it must run after all the set-up above.
    start();
}

void ResidentDecoder::start()
{
    const bool marked = memory_[word(kInfoPage + 56)] == kLoaderMark;
    // applicationValid_ is not reset by start(), so a kind-1 application written but not activated
    // keeps the decoder in its loader across restarts.
    mode_ = marked || (config_.info.kind == 1 && !applicationValid_) ? Mode::Loader : Mode::Application;
    buffer_.assign(kBufferSize, 0xFF);
    bufferLength_ = 0;
    activationArmed_ = false;
    // The link code is lost, so CV8 must be written again before linkStarted accepts a link.
    linkCode_ = -1;
    linkStarted_ = linked_ = deaf_ = false;
    rx_.clear();
    pending_.reset();
}

void ResidentDecoder::restart(int64_t nowMs)
{
    Lock lock(mutex_);
    start();
    // Counts only explicit restarts; the constructor's start() is not counted.
    ++restarts_;
    DecoderLogEntry e;
    e.kind = DecoderLogEntry::Kind::Restart;
    e.timeMs = nowMs;
    addLog(std::move(e));
}

uint16_t ResidentDecoder::word(uint32_t address) const
{
    // Big-endian word; the second byte of 0xFFFF wraps to 0x0000.
    return uint16_t((memory_[address % kMemorySize] << 8) | memory_[(address + 1) % kMemorySize]);
}

bool ResidentDecoder::cvImageArea(uint16_t* address, int* count) const
{
    // Info word 48 gives the header page; the CV address and count are the words at header offsets
    // 38 and 40, e.g. 0x0826 and 0x0828 for a header at 0x0800.
    const uint16_t header = word(kInfoPage + 48);
    *address = word(header + 28u + 10u);
    *count = word(header + 28u + 12u);
    // The area is valid only when the count is not erased, not above kLastCv and does not run past
    // 64 KB: address 0xFF00 with count 0x100 ends exactly at 0x10000 and passes, 0x101 fails.
    return *count != 0xFFFF && *count <= kLastCv && *address + uint32_t(*count) <= kMemorySize;
}

ResidentDecoder::Area ResidentDecoder::runningCode() const
{
    if (config_.info.kind == 1)
        return {word(kInfoPage + 56), word(kInfoPage + 58)};
    if (mode_ == Mode::Application)
        return {word(kInfoPage + 48), config_.applicationLast};
    // The sound decoder's loader runs from RAM: the default Area (first 1, last 0) is empty, so
    // touches() never matches and nothing is protected.
    return {};
}

bool ResidentDecoder::touches(const Area& area, uint32_t first, uint32_t length) const
{
    // Bounds are inclusive and each byte is wrapped, so a range running past 0xFFFF is also tested
    // from 0x0000 on.
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t a = (first + i) % kMemorySize;
        if (a >= area.first && a <= area.last)
            return true;
    }
    return false;
}

// Clears the flag only; mode_ is unchanged until start() reads the flag at the next restart.
void ResidentDecoder::noteWrite(uint32_t first, uint32_t length)
{
    // A kind-1 decoder whose application is being rewritten keeps to its resident code until
    // the new one is activated.
    if (config_.info.kind == 1 && touches({word(kInfoPage + 48), config_.applicationLast}, first, length))
        applicationValid_ = false;
}

bool ResidentDecoder::supports(uint8_t c) const
{
    switch (c) {
    case command::ReadFlash:
    case command::WriteFlashByte:
    case command::EraseSector:
    case command::WriteFlashPage:
        // Without a sound flash these are unsupported, which also keeps execute's modulo by the
        // flash size from seeing zero.
        return !flash_.empty();
    case command::ActivateFirst:
    case command::ActivateSecond:
        return config_.info.kind == 1;
    default:
        return isCommand(c);
    }
}

// ---- the link ----

void ResidentDecoder::linkStarted(int64_t)
{
    Lock lock(mutex_);
    // Without a link code the decoder does not know the link is meant for it.
    linkStarted_ = linkCode_ >= 0 && !deaf_;
}

int ResidentDecoder::linkPoll(uint8_t p, int64_t)
{
    Lock lock(mutex_);
    // Answers once per link: a selected decoder stays quiet. With polarity 0xA0 a poll of 0xA0
    // gets 0xA2.
    if (!linkStarted_ || linked_ || deaf_ || p != config_.polarity)
        return -1;
    return config_.polarity + 2;
}

void ResidentDecoder::linkSelected(uint8_t linkId, int64_t)
{
    Lock lock(mutex_);
    // The expected id is the polarity plus 3 (0xA3 for 0xA0); any other id, or no started link,
    // leaves linked_ false.
    linked_ = linkStarted_ && !deaf_ && linkId == uint8_t(config_.polarity + 3);
}

void ResidentDecoder::linkEnded(int64_t nowMs)
{
    Lock lock(mutex_);
    // Any trace of a link, a DropLink drop included, ends in a restart; a decoder never involved
    // keeps its state.
    if (linkStarted_ || linked_ || deaf_)
        restart(nowMs);
}

void ResidentDecoder::onLinkBytes(Programmer& programmer, const uint8_t* data, size_t n, int64_t nowMs)
{
    Lock lock(mutex_);
    if (!linked_ || deaf_)
        return;
    // Staleness is checked only when new bytes arrive. Example: a header completed at 1000 ms
    // waits for its data; bytes arriving at 2500 ms find it stale, and it is logged and dropped
    // before they are parsed.
    if ((!rx_.empty() || pending_) && nowMs - lastRxMs_ > kStaleMs) {
        DecoderLogEntry e;
        e.kind = DecoderLogEntry::Kind::Stale;
        e.timeMs = nowMs;
        // For a pending data block the entry keeps the header in bytes and the partial block in
        // data; otherwise bytes holds the unfinished header.
        e.bytes = pending_ ? pending_->header : rx_;
        if (pending_)
            e.data = rx_;
        addLog(std::move(e));
        rx_.clear();
        pending_.reset();
    }
    lastRxMs_ = nowMs;
    rx_.insert(rx_.end(), data, data + n);
    // Stops when handleByte consumes nothing (more bytes needed) or when a fault rule dropped the
    // link or restarted the decoder.
    while (!rx_.empty() && linked_ && !deaf_) {
        const size_t before = rx_.size();
        handleByte(programmer, nowMs);
        if (rx_.size() == before)
            break;  // waiting for more
    }
    if (!linked_ || deaf_)
        rx_.clear();  // what follows a drop or restart is not heard
}

void ResidentDecoder::handleByte(Programmer& programmer, int64_t nowMs)
{
    if (pending_) {
        // Waits for the whole block; bytes past it stay in rx_ for the next command.
        if (rx_.size() < pending_->dataLength)
            return;
        std::vector<uint8_t> data(rx_.begin(), rx_.begin() + long(pending_->dataLength));
        rx_.erase(rx_.begin(), rx_.begin() + long(pending_->dataLength));
        const Pending p = std::move(*pending_);
        pending_.reset();
        // Stage 1 selects the fault rule for the report answer; stage 0 was the 0xAA sent by
        // handleHeader.
        execute(programmer, p.header, std::move(data), p.occurrence, 1, nowMs);
        return;
    }
    const uint8_t b = rx_[0];
    // Poll bytes of both polarities are consumed and logged; only the decoder's own gets an
    // answer.
    if (b == 0xA1 || b == 0xB1) {
        rx_.erase(rx_.begin());
        DecoderLogEntry e;
        e.kind = DecoderLogEntry::Kind::Poll;
        e.timeMs = nowMs;
        e.bytes = {b};
        const FaultRule* rule = faults_.find(b, faults_.countFrame(b), 0);
        // Only the poll byte of its own polarity is the decoder's.
        e.acked = b == config_.polarity + 1 && !isAction(rule, FaultRule::Action::Ignore);
        const bool answers = e.acked;
        addLog(std::move(e));
        if (answers) {
            answer(programmer, rule, {uint8_t(config_.polarity + 2)}, nowMs);
            afterAnswer(rule, nowMs);
        }
        return;
    }
    if (!isCommand(b)) {
        rx_.erase(rx_.begin());
        DecoderLogEntry e;
        e.kind = DecoderLogEntry::Kind::Unknown;
        e.timeMs = nowMs;
        e.bytes = {b};
        addLog(std::move(e));
        return;
    }
    // An incomplete header consumes nothing, which ends the loop in onLinkBytes.
    if (rx_.size() < kHeaderSize)
        return;
    std::vector<uint8_t> header(rx_.begin(), rx_.begin() + kHeaderSize);
    rx_.erase(rx_.begin(), rx_.begin() + kHeaderSize);
    handleHeader(programmer, std::move(header), nowMs);
}

void ResidentDecoder::handleHeader(Programmer& programmer, std::vector<uint8_t> header, int64_t nowMs)
{
    const uint8_t c = header[0];
    // The whole header is consumed and nothing is answered, e.g. 0x03 on a decoder without a sound
    // flash.
    if (!supports(c)) {
        DecoderLogEntry e;
        e.kind = DecoderLogEntry::Kind::Unknown;
        e.timeMs = nowMs;
        e.bytes = std::move(header);
        addLog(std::move(e));
        return;
    }
    // Counted once per header and carried in pending_, so both stages of a data command see the
    // same occurrence.
    const int occurrence = faults_.countFrame(c);
    if (!hasDataBlock(c)) {
        execute(programmer, header, {}, occurrence, 0, nowMs);
        return;
    }
    // Two answers: 0xAA invites the data block, the second one reports on it.
    const FaultRule* rule = faults_.find(c, occurrence, 0);
    // Under Ignore or Refuse no pending_ is set, so a data block the program still sends is parsed
    // as commands or stray bytes.
    if (isAction(rule, FaultRule::Action::Ignore)) {
        DecoderLogEntry e;
        e.timeMs = nowMs;
        e.bytes = std::move(header);
        addLog(std::move(e));
        return;
    }
    if (isAction(rule, FaultRule::Action::Refuse)) {
        DecoderLogEntry e;
        e.timeMs = nowMs;
        e.bytes = std::move(header);
        e.refused = true;
        addLog(std::move(e));
        answer(programmer, rule, {kRefused}, nowMs);
        return;
    }
    pending_ = Pending{header, occurrence, lengthOf(header[1])};
    answer(programmer, rule, {kDone}, nowMs);
    afterAnswer(rule, nowMs);
}

void ResidentDecoder::execute(Programmer& programmer, const std::vector<uint8_t>& header, std::vector<uint8_t> data,
                              int occurrence, int stage, int64_t nowMs)
{
    const uint8_t c = header[0];
    const FaultRule* rule = faults_.find(c, occurrence, stage);
    DecoderLogEntry e;
    e.timeMs = nowMs;
    e.bytes = header;
    e.data = std::move(data);
    if (isAction(rule, FaultRule::Action::Ignore)) {
        addLog(std::move(e));
        return;
    }
    // Refuse and NoEffect both leave all state unchanged; NoEffect still answers as if it had
    // worked, Refuse answers 0xEE.
    const bool act = !isAction(rule, FaultRule::Action::Refuse) && !isAction(rule, FaultRule::Action::NoEffect);
    const size_t n = lengthOf(header[1]);
    // Reads replace this 0xAA with their data; a refusal below replaces any reply with 0xEE.
    std::vector<uint8_t> reply{kDone};
    int workMs = 0;
    bool refused = isAction(rule, FaultRule::Action::Refuse);
    const uint32_t flashSize = uint32_t(flash_.size());

    switch (c) {
    case command::ReadInfoBlock:
        reply = memory(kInfoPage, n);
        break;
    case command::ReadMemory:
        reply = memory(address16(header), n);
        break;
    case command::LoadBuffer:
        if (act) {
            // Bytes past the loaded length keep their old contents (0xFF after start, or an
            // earlier block), and ProgramBuffer uses them too.
            std::copy(e.data.begin(), e.data.end(), buffer_.begin());
            bufferLength_ = e.data.size();
            e.took = true;
        }
        break;
    case command::ProgramBuffer: {
        const uint16_t a = address16(header);
        // Always takes n bytes from the buffer's start, whatever was loaded; it is refused when
        // any byte lies in the running code.
        if (touches(runningCode(), a, uint32_t(n))) {
            refused = true;
        } else if (act) {
            for (size_t i = 0; i < n; ++i)
                memory_[(a + i) % kMemorySize] &= buffer_[i];
            noteWrite(a, uint32_t(n));
            e.took = true;
        }
        break;
    }
    case command::ErasePage: {
        // Rounded down to its page: 0x1234 erases 0x1200 to 0x13FF.
        const uint32_t page = address16(header) & ~(kPageSize - 1);
        // The erase time is added even when the erase is refused.
        workMs = config_.pageEraseMs;
        if (touches(runningCode(), page, kPageSize)) {
            refused = true;
        } else if (act) {
            std::fill(memory_.begin() + long(page), memory_.begin() + long(page + kPageSize), 0xFF);
            noteWrite(page, kPageSize);
            e.took = true;
        }
        break;
    }
    case command::CheckCvs:
        reply = checkBuffer();
        break;
    case command::ReadFlash: {
        const uint32_t a = address24(header);
        // Only flagged; the read wraps: on 1 MB, a = 0x0FFFFE with n = 4 reads 0x0FFFFE, 0x0FFFFF,
        // 0x000000, 0x000001.
        e.beyondEnd = a + n > flashSize;
        reply.resize(n);
        for (size_t i = 0; i < n; ++i)
            reply[i] = flash_[(a + i) % flashSize];
        break;
    }
    case command::WriteFlashByte: {
        const uint32_t a = address24(header);
        e.beyondEnd = a >= flashSize;
        reply = {header[1]};
        if (act) {
            flash_[a % flashSize] &= header[1];
            e.took = true;
        }
        break;
    }
    case command::EraseSector: {
        const uint32_t a = address24(header);
        e.beyondEnd = a >= flashSize;
        workMs = config_.sectorEraseMs;
        if (act) {
            // The start of the 64 KB sector, e.g. 0x120000 for 0x123456 on 2 MB; the end is
            // clamped to the flash size.
            const uint32_t sector = (a % flashSize) & ~(kSectorSize - 1);
            std::fill(flash_.begin() + long(sector), flash_.begin() + long(std::min(sector + kSectorSize, flashSize)), 0xFF);
            e.took = true;
        }
        break;
    }
    case command::WriteFlashPage: {
        const uint32_t a = address24(header);
        e.beyondEnd = a >= flashSize;
        // Example: 32 bytes at 0x0100F0 give 0xF0 + 32 = 0x110 > 0x100, so the block crosses its
        // page.
        e.crossesPage = (a % kFlashPageSize) + e.data.size() > kFlashPageSize;
        if (act) {
            const uint32_t page = (a % flashSize) & ~(kFlashPageSize - 1);
            for (size_t i = 0; i < e.data.size(); ++i)
                flash_[(page + (a + i) % kFlashPageSize) % flashSize] &= e.data[i];
            e.took = true;
        }
        break;
    }
    case command::ActivateFirst:
        if (act)
            activationArmed_ = true;
        break;
    case command::ActivateSecond:
        // Needs an earlier 'L' that took effect; an 'L' under NoEffect or Refuse arms nothing.
        if (!activationArmed_) {
            refused = true;
        } else if (act) {
            activationArmed_ = false;
            // The mode changes only at the next restart.
            applicationValid_ = true;
            ++activations_;
            e.took = true;
        }
        break;
    }
    if (refused) {
        reply = {kRefused};
        e.took = false;
    }
    e.refused = refused;
    addLog(std::move(e));
    answer(programmer, rule, std::move(reply), nowMs, workMs);
    afterAnswer(rule, nowMs);
}

std::vector<uint8_t> ResidentDecoder::checkBuffer() const
{
    // Only the loaded bytes are checked, index i against CV i+1; an empty buffer passes as FF FF.
    // CV3 out of range gives FF 02.
    for (size_t i = 0; i < bufferLength_; ++i) {
        if (!valueAllowed(int(i) + 1, buffer_[i]))
            return {uint8_t(i == 255 ? 0x00 : 0xFF), uint8_t(i)};  // FF FF would read as "accepted"
    }
    return {0xFF, 0xFF};
}

void ResidentDecoder::answer(Programmer& programmer, const FaultRule* rule, std::vector<uint8_t> bytes,
                             int64_t nowMs, int workMs)
{
    // Example: answerMs 1 plus pageEraseMs 5 at 100 ms gives a due time of 106 ms.
    int64_t due = nowMs + config_.answerMs + workMs;
    // Nothing is sent when shapeAnswer returns false.
    if (shapeAnswer(rule, bytes, due))
        programmer.send(std::move(bytes), due);
}

void ResidentDecoder::afterAnswer(const FaultRule* rule, int64_t nowMs)
{
    // DropLink leaves the decoder deaf to link bytes, and linked() false, until linkEnded restarts
    // it; Reboot restarts at once, clearing the link so onLinkBytes discards the bytes that
    // follow.
    if (isAction(rule, FaultRule::Action::DropLink))
        deaf_ = true;
    else if (isAction(rule, FaultRule::Action::Reboot))
        restart(nowMs);
}

// ---- service mode ----

bool ResidentDecoder::hasCv(int cv) const
{
    uint16_t address;
    int count;
    return cv == 8 || (cvImageArea(&address, &count) && cv <= count);
}

uint8_t ResidentDecoder::cvValue(int cv) const
{
    if (cv == 8)
        return config_.makerId;
    uint16_t address;
    int count;
    cvImageArea(&address, &count);
    // CVn lies at the image address plus n - 1: with the image at 0x3000, CV29 is at 0x301C.
    return memory_[(address + cv - 1) % kMemorySize];
}

void ResidentDecoder::storeCv(int cv, uint8_t value)
{
    if (cv == 8) {
        config_.makerId = value;
        return;
    }
    uint16_t address;
    int count;
    cvImageArea(&address, &count);
    // Stored as-is, without the AND of the programming commands.
    memory_[(address + cv - 1) % kMemorySize] = value;
}

bool ResidentDecoder::serviceWrite(int cv, uint8_t value)
{
    if (cv != 8) {
        storeCv(cv, value);
        return true;
    }
    // Only 251..254 become the link code; any other value returns false, leaving both the link
    // code and the maker's id unchanged.
    if (value < 251 || value > 254)
        return false;
    linkCode_ = value;
    return true;
}

// ---- state and snapshots ----

ResidentDecoder::Mode ResidentDecoder::mode() const
{
    Lock lock(mutex_);
    return mode_;
}

bool ResidentDecoder::linked() const
{
    Lock lock(mutex_);
    // A deaf decoder reports unlinked even while linked_ is still set.
    return linked_ && !deaf_;
}

int ResidentDecoder::linkCode() const
{
    Lock lock(mutex_);
    return linkCode_;
}

int ResidentDecoder::restarts() const
{
    Lock lock(mutex_);
    return restarts_;
}

int ResidentDecoder::activations() const
{
    Lock lock(mutex_);
    return activations_;
}

std::vector<uint8_t> ResidentDecoder::memory() const
{
    Lock lock(mutex_);
    return memory_;
}

std::vector<uint8_t> ResidentDecoder::memory(uint16_t address, size_t n) const
{
    Lock lock(mutex_);
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = memory_[(address + i) % kMemorySize];
    return b;
}

std::vector<uint8_t> ResidentDecoder::flash() const
{
    Lock lock(mutex_);
    return flash_;
}

std::vector<uint8_t> ResidentDecoder::flash(uint32_t address, size_t n) const
{
    Lock lock(mutex_);
    // Empty for an address past the end; otherwise cut at the flash's end.
    if (address >= flash_.size())
        return {};
    const size_t end = std::min(flash_.size(), address + n);
    return std::vector<uint8_t>(flash_.begin() + long(address), flash_.begin() + long(end));
}

std::vector<uint8_t> ResidentDecoder::buffer() const
{
    Lock lock(mutex_);
    return buffer_;
}

std::vector<uint8_t> ResidentDecoder::cvImage() const
{
    Lock lock(mutex_);
    uint16_t address;
    int count;
    // Empty when the header in memory names no valid area.
    if (!cvImageArea(&address, &count))
        return {};
    return memory(address, size_t(count));
}

std::vector<DecoderLogEntry> ResidentDecoder::commands(uint8_t c) const
{
    std::vector<DecoderLogEntry> out;
    for (DecoderLogEntry& e : log()) {
        if (e.kind == DecoderLogEntry::Kind::Command && e.command() == c)
            out.push_back(std::move(e));
    }
    return out;
}

void ResidentDecoder::setMemory(uint16_t address, const std::vector<uint8_t>& bytes)
{
    Lock lock(mutex_);
    for (size_t i = 0; i < bytes.size(); ++i)
        memory_[(address + i) % kMemorySize] = bytes[i];
}

void ResidentDecoder::setFlash(uint32_t address, const std::vector<uint8_t>& bytes)
{
    Lock lock(mutex_);
    for (size_t i = 0; i < bytes.size() && address + i < flash_.size(); ++i)
        flash_[address + i] = bytes[i];
}

} // namespace devsim
