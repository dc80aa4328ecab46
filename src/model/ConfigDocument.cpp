/*
 * Holds the shared configuration state and announces its changes by signals. Edits, whole blocks
 * and status commits change the block, then recompute the load regime, and only then emit
 * changed() followed by syncChanged(), so receivers find the new state complete. Traffic with the
 * unit is recorded in m_unit, apart from the block being edited. Live readings are stamped with
 * the regime under the current block and direction, then kept in the trace.
 */
#include "model/ConfigDocument.h"

#include "model/LoadRegime.h"

#include <algorithm>

namespace vorn::model {

ConfigDocument::ConfigDocument(QObject* parent) : QObject(parent)
{
    // Makes live().regime agree with regime() before the first reading arrives.
    m_live.regime = m_regime;
}

// Classifies the last TPS value again but leaves the stamp in m_live and the trace as it was when
// the reading came.
void ConfigDocument::updateRegime() { m_regime = loadRegime(m_live.tps, m_tpsRising, m_block); }

void ConfigDocument::setRegister(int number, std::uint8_t value)
{
    // An unchanged value emits nothing, so a page that writes the same value back while handling
    // changed() starts no new round.
    if (m_block.reg(number) == value)
        return;
    m_block.setReg(number, value);
    updateRegime();
    emit changed(RegisterSet{number});
    emit syncChanged();
}

bool ConfigDocument::takeBlock(std::span<const std::uint8_t> candidate, Source source)
{
    if (!isAcceptableBlock(candidate))
        return false;
    m_blockTaken = true;
    ConfigBytes incoming{};
    std::copy(candidate.begin(), candidate.end(), incoming.begin());
    // Emitted while m_block still holds the old registers, so a receiver can look at both;
    // blockTaken() is already true by then.
    emit aboutToTakeBlock(incoming, source);
    m_block.accept(candidate);
    m_committedTpsst = m_block.reg(reg::TPSST);
    m_committedLamst = m_block.reg(reg::LAMST);
    if (source == Source::Unit) {
        m_tpsRising = BitIsSet(m_committedTpsst, bits::TpsRising);
        m_unit.read(m_block.bytes());
    } else {
        m_unit.loaded(m_block.bytes());
    }
    updateRegime();
    emit changed(RegisterSet::all());
    emit syncChanged();
    if (source == Source::Unit) {
        emit readFromUnit();
        emit unitRead(m_block.bytes());
    }
    return true;
}

const ConfigBytes& ConfigDocument::bytesToSend()
{
    m_block.prepareForSend();
    return m_block.bytes();
}

std::uint8_t ConfigDocument::markStavjForStore()
{
    // Going through setRegister() tells the pages about the new value: 0x80 becomes 0x40, and a
    // second call changes nothing.
    setRegister(reg::STAVJ, stavjForStore(m_block.reg(reg::STAVJ)));
    return m_block.reg(reg::STAVJ);
}

void ConfigDocument::commitStatus(std::uint8_t lamst, std::uint8_t tpsst)
{
    m_committedLamst = lamst;
    m_committedTpsst = tpsst;
    m_tpsRising = BitIsSet(tpsst, bits::TpsRising);
    // Written straight into the block, so that both bytes and the regime are in place before a
    // single changed() names the two registers.
    m_block.setReg(reg::LAMST, lamst);
    m_block.setReg(reg::TPSST, tpsst);
    updateRegime();
    emit changed(RegisterSet{reg::LAMST, reg::TPSST});
    emit syncChanged();
}

void ConfigDocument::sentBlock(std::span<const std::uint8_t> block)
{
    if (!isAcceptableBlock(block))
        return;
    ConfigBytes bytes{};
    std::copy(block.begin(), block.end(), bytes.begin());
    m_unit.sentBlock(bytes);
    emit syncChanged();
    emit sentToUnit();
}

void ConfigDocument::sentRegister(int number, std::uint8_t value)
{
    m_unit.sentRegister(number, value);
    emit syncChanged();
    emit sentToUnit();
}

void ConfigDocument::unitStored()
{
    m_unit.stored();
    emit syncChanged();
}

void ConfigDocument::unitReloaded()
{
    m_unit.reloaded();
    emit syncChanged();
}

void ConfigDocument::forgetUnit()
{
    m_unit.forgetUnit();
    emit syncChanged();
}

bool ConfigDocument::unitObserved(std::span<const std::uint8_t> block)
{
    if (!isAcceptableBlock(block))
        return false;
    ConfigBytes bytes{};
    std::copy(block.begin(), block.end(), bytes.begin());
    m_unit.observed(bytes);
    emit syncChanged();
    emit unitRead(bytes);
    return true;
}

void ConfigDocument::lineChanged(bool open)
{
    if (open)
        forgetUnit();
    else
        markLiveStale();
}

const Reading& ConfigDocument::takeReading(std::int64_t timeMs, const LiveValues& values)
{
    m_live = stampReading(timeMs, values, m_block, m_tpsRising);
    m_regime = m_live.regime;
    m_trace.append(m_live);
    // The flag is cleared before liveChanged(), so receivers of that signal already see the values
    // as current.
    if (m_liveStale) {
        m_liveStale = false;
        emit liveStaleChanged(false);
    }
    emit liveChanged();
    return m_live;
}

void ConfigDocument::markLiveStale()
{
    if (m_liveStale)
        return;
    m_liveStale = true;
    emit liveStaleChanged(true);
}

// Replaces the whole entry, so an outdated mark set on the previous record does not carry over.
void ConfigDocument::takeDiagRecord(const DiagRecord& record) { m_diagnostics = {record, std::nullopt}; }

void ConfigDocument::diagRecordOutdated(DiagRecordChange change) { m_diagnostics.outdatedBy = change; }

TraceMarker ConfigDocument::addMarker(std::int64_t timeMs, const QString& note)
{
    // With an empty trace there is no oldest time to measure against, so all markers stay.
    if (!m_trace.empty()) {
        const std::int64_t oldest = m_trace.samples().front().timeMs;
        std::erase_if(m_markers, [oldest](const TraceMarker& m) { return m.timeMs < oldest; });
    }
    // The tool's clock only goes forward; a marker is kept in time order all the same.
    const auto at = std::upper_bound(m_markers.begin(), m_markers.end(), timeMs,
                                     [](std::int64_t t, const TraceMarker& m) { return t < m.timeMs; });
    // upper_bound puts a marker after those of equal time: 200 added to 100, 200, 300 goes in just
    // before 300. The copy stays valid even if a receiver of markerAdded() adds another marker and
    // the vector reallocates.
    const TraceMarker added = *m_markers.insert(at, TraceMarker{timeMs, markerNote(note)});
    emit markerAdded(added);
    return added;
}

}  // namespace vorn::model
