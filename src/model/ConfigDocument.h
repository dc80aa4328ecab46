#pragma once
// The tool's configuration as every page sees it: the block the editors stand for, the committed
// status bytes and TPS direction that go with it, the unit's live readings (the last one, the load
// regime it falls in and the trace of the last minutes) and its last diagnostics record. One
// instance, owned by the application object. A page changes it here and shows itself again when it
// says what changed; no page writes another page's controls.

#include "model/ConfigBlock.h"
#include "model/DiagBlock.h"
#include "model/LiveReadings.h"
#include "model/LiveTrace.h"
#include "model/SpanFigures.h"
#include "model/UnitSync.h"

#include <QObject>

#include <cstdint>
#include <span>

namespace vorn::model {

class ConfigDocument : public QObject {
    Q_OBJECT
public:
    // Where a whole block came from.
    enum class Source { Unit, File };

    explicit ConfigDocument(QObject* parent = nullptr);

    [[nodiscard]] const ConfigBlock& block() const { return m_block; }
    [[nodiscard]] std::uint8_t reg(int number) const { return m_block.reg(number); }

    // An edit of one register; says so only when the value is new.
    void setRegister(int number, std::uint8_t value);

    // A whole block from the unit or a file, taken only when it is one (34 bytes, lead 0x01, trail
    // 0x03); otherwise nothing changes. The committed status bytes follow it; the TPS direction
    // follows a block from the unit only, since a loaded file has not reached the unit yet and the
    // live TPS still moves the unit's way.
    bool takeBlock(std::span<const std::uint8_t> candidate, Source source);

    // Whether a whole block has been taken since the tool started.
    [[nodiscard]] bool blockTaken() const { return m_blockTaken; }

    // The block as it goes to the unit: the lead is set again first.
    [[nodiscard]] const ConfigBytes& bytesToSend();

    // Before a store to EEPROM: STAVJ with bit 6 set and bit 7 cleared, in the block; returns it.
    std::uint8_t markStavjForStore();

    // The lambda/TPS page saves its choices: both status bytes into the block, committed, and the
    // TPS direction with them.
    void commitStatus(std::uint8_t lamst, std::uint8_t tpsst);

    // The status bytes as last shown from a block or saved on the lambda/TPS page.
    [[nodiscard]] std::uint8_t committedTpsst() const { return m_committedTpsst; }
    [[nodiscard]] std::uint8_t committedLamst() const { return m_committedLamst; }
    // Whether TPS rises with load in the unit (bit 0 of its TPSST); assumed until a block says.
    [[nodiscard]] bool tpsRising() const { return m_tpsRising; }

    // What the tool knows of the unit's configuration, and where the tool's block stands to it.
    [[nodiscard]] const UnitSync& unit() const { return m_unit; }
    [[nodiscard]] SyncSummary syncSummary() const { return m_unit.summary(m_block); }
    // What went out to the unit, as the line wrote it: the whole block, one register, the store
    // to EEPROM, a reload from EEPROM or a factory reset (both leave the unit's content unknown).
    void sentBlock(std::span<const std::uint8_t> block);
    void sentRegister(int number, std::uint8_t value);
    void unitStored();
    void unitReloaded();
    // The line to the unit was opened again: it may be another unit.
    void forgetUnit();
    // The unit sent its configuration for comparing: what it holds is known now (and kept in the
    // history like any other read); the tool's block and its editors stay as they are. False when
    // the bytes are no block.
    bool unitObserved(std::span<const std::uint8_t> block);
    // The line opened (nothing of the unit's content is known: it may be another vehicle's unit,
    // and nobody is to send one car's settings to the next believing they match), or closed or
    // was lost (the last live reading is no longer the unit's present state).
    void lineChanged(bool open);

    // The unit's last live reading; all 0 (idle) until the first.
    [[nodiscard]] const Reading& live() const { return m_live; }
    // A poll reply at timeMs on the tool's clock becomes one reading here: stamped with the load
    // regime it falls in, kept in the trace, then liveChanged().
    const Reading& takeReading(std::int64_t timeMs, const LiveValues& values);
    // The readings of the last minutes, oldest first: the chart draws them, the recording and the
    // report read them.
    [[nodiscard]] const LiveTrace& trace() const { return m_trace; }
    // The load regime the last reading falls in under the block's present TPS boundaries and
    // direction: the reading's own until one of them changes (then before changed() says so).
    [[nodiscard]] Regime regime() const { return m_regime; }
    // The line is gone: the last reading is no longer the unit's present state. The next reading
    // makes the live values current again.
    void markLiveStale();
    // Markers the technician set on the live readings (times on the tool's clock), oldest first;
    // those older than the trace's oldest reading go when a new one comes.
    [[nodiscard]] const std::vector<TraceMarker>& markers() const { return m_markers; }
    // A marker at timeMs with its note (markerNote() applied), then markerAdded().
    TraceMarker addMarker(std::int64_t timeMs, const QString& note);
    [[nodiscard]] bool liveStale() const { return m_liveStale; }

    // The unit's on-board record as last read, and what changed it in the unit since: the
    // diagnostics page shows it, the customer report prints it.
    [[nodiscard]] const LastDiagRecord& diagnostics() const { return m_diagnostics; }
    void takeDiagRecord(const DiagRecord& record);
    void diagRecordOutdated(DiagRecordChange change);

signals:
    // Registers whose values may have changed; all of them for a whole block.
    void changed(vorn::model::RegisterSet registers);
    // A whole block is about to replace the tool's (from the unit or a file), before anything changes.
    void aboutToTakeBlock(const vorn::model::ConfigBytes& incoming, vorn::model::ConfigDocument::Source source);
    // A whole block came from the unit (after changed()).
    void readFromUnit();
    // The unit's block, read into the tool's or only for comparing (after syncChanged()).
    void unitRead(const vorn::model::ConfigBytes& block);
    // A block or a register went out to the unit (after syncChanged()).
    void sentToUnit();
    // A live reading came.
    void liveChanged();
    // The technician set a marker on the live readings.
    void markerAdded(const vorn::model::TraceMarker& marker);
    // The live values became stale or current again.
    void liveStaleChanged(bool stale);
    // What is known of the unit, or where the block stands to it, may have changed.
    void syncChanged();

private:
    // The regime of the last reading under the block as it now stands.
    void updateRegime();

    ConfigBlock m_block;
    std::uint8_t m_committedTpsst = 0;
    std::uint8_t m_committedLamst = 0;
    bool m_tpsRising = true;
    bool m_blockTaken = false;
    bool m_liveStale = false;
    Reading m_live;
    Regime m_regime = Regime::Idle;
    LiveTrace m_trace;
    std::vector<TraceMarker> m_markers;
    LastDiagRecord m_diagnostics;
    UnitSync m_unit;
};

}  // namespace vorn::model
