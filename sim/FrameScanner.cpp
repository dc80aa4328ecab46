/*
 * Cuts the incoming byte stream into requests. feed() first applies the time limits to each byte,
 * then take() collects it into m_frame until the length is reached, and the finish methods check
 * the frame and either append a Request or rescan its bytes. A partial frame and the wait for a
 * block survive between feed() calls, so a request may arrive in pieces.
 */
#include "sim/FrameScanner.h"

#include "sim/UnitWire.h"

#include <algorithm>

namespace vorn::sim {

void FrameScanner::feed(std::span<const std::uint8_t> bytes, Micros at, std::vector<Request>& out)
{
    for (const auto b : bytes) {
        ++m_counters.bytesReceived;
        // Checked before the byte is taken, so a late byte starts afresh instead of completing a
        // stale frame. Bytes of one call share the same time, so a gap can only show between
        // calls.
        if (!m_frame.empty() && at - m_lastByteAt > kFrameGap) {
            ++m_counters.framesTimedOut;
            m_counters.bytesSkipped += m_frame.size();
            m_frame.clear();
            if (m_inBlock)
                m_expectBlock = false;  // the block was broken off; do not wait for another
            m_inBlock = false;
        }
        // Only applies before the block's first byte; once begun, a block is limited by kFrameGap
        // alone.
        if (m_expectBlock && m_frame.empty() && at - m_blockArmedAt > kBlockWait)
            m_expectBlock = false;
        m_lastByteAt = at;
        take(b, at, out);
    }
}

void FrameScanner::dropPartial()
{
    m_counters.bytesSkipped += m_frame.size();
    m_frame.clear();
    m_inBlock = false;
    m_expectBlock = false;
}

void FrameScanner::take(std::uint8_t b, Micros at, std::vector<Request>& out)
{
    if (m_frame.empty()) {
        if (m_expectBlock) {
            if (b == wire::kSoh) {
                m_inBlock = true;
                m_frame.push_back(b);
                return;
            }
            // Not a block after all (the tool may have dropped it): read frames again.
            m_expectBlock = false;
        }
        if (b == wire::kStx)
            m_frame.push_back(b);
        else
            ++m_counters.bytesSkipped;
        return;
    }
    m_frame.push_back(b);
    if (m_inBlock) {
        if (m_frame.size() == wire::kBlockLength)
            finishBlock(at, out);
        return;
    }
    // The lead is already stored, so m_frame[1] exists here; it decides which of the two lengths
    // applies.
    const bool write = m_frame[1] == wire::kRegisterWrite || m_frame[1] == wire::kServiceWrite;
    const std::size_t length = write ? wire::kWriteLength : wire::kCommandLength;
    if (m_frame.size() == length)
        finishShortFrame(at, out);
}

void FrameScanner::finishShortFrame(Micros at, std::vector<Request>& out)
{
    bool understood = m_frame.back() == wire::kEtx;
    Request r;
    if (understood && m_frame.size() == wire::kCommandLength) {
        r.kind = Request::Kind::Command;
        r.code = m_frame[1];
        understood = wire::isKnownCommand(r.code);
    } else if (understood) {
        r.code = m_frame[2];
        r.value = m_frame[3];
        if (m_frame[1] == wire::kRegisterWrite) {
            r.kind = Request::Kind::RegisterWrite;
            understood = r.code >= wire::kFirstRegisterCode && r.code <= wire::kLastRegisterCode;
        } else {
            r.kind = Request::Kind::ServiceWrite;
            understood = r.code >= wire::kFirstServiceCode && r.code <= wire::kLastServiceCode;
        }
    }
    if (!understood) {
        ++m_counters.framesIgnored;
        rescanAfterLead(at, out);
        return;
    }
    m_frame.clear();
    ++m_counters.framesUnderstood;
    if (r.kind == Request::Kind::Command && r.code == wire::kBlockFollows) {
        m_expectBlock = true;
        m_blockArmedAt = at;
    }
    out.push_back(r);
}

void FrameScanner::finishBlock(Micros at, std::vector<Request>& out)
{
    // Cleared before the trail is checked, so that a rescan reads the bytes as ordinary frames,
    // not as another block.
    m_expectBlock = false;
    m_inBlock = false;
    if (m_frame.back() != wire::kEtx) {
        ++m_counters.blocksRefused;
        rescanAfterLead(at, out);
        return;
    }
    Request r;
    r.kind = Request::Kind::Block;
    std::copy(m_frame.begin(), m_frame.end(), r.block.begin());
    m_frame.clear();
    ++m_counters.framesUnderstood;
    out.push_back(r);
}

void FrameScanner::rescanAfterLead(Micros at, std::vector<Request>& out)
{
    ++m_counters.bytesSkipped;  // the lead that turned out not to be one
    // Copied because take() refills m_frame. A real lead among these bytes can still open a frame,
    // and since each rescan drops one byte, the recursion ends.
    const std::vector<std::uint8_t> rest(m_frame.begin() + 1, m_frame.end());
    m_frame.clear();
    m_inBlock = false;
    for (const auto b : rest)
        take(b, at, out);
}

}  // namespace vorn::sim
