/*
 * Decides whether the window may close while the unit lacks part of the tool's configuration. A
 * close request goes through mayClose(), which answers at once or asks the technician; choosing to
 * send hands the block and the store to the register page, raises m_closingAfterStore and starts
 * the timer. Two ways lead out of that wait, and both clear the flag: a sync change that leaves
 * nothing worth asking closes the window, while the timer or a lost line keeps it open with a
 * message.
 */
#include "app/ClosePolicy.h"

#include "link/LinkEngine.h"
#include "model/ConfigDocument.h"
#include "pages/registers/RegistersController.h"
#include "ui/LinkStatusBar.h"
#include "ui/MainWindow.h"
#include "ui/UserDialogs.h"

#include <QScopedValueRollback>
#include <QStringList>

namespace vorn::app {

namespace {
const QString kCloseCaption = QStringLiteral("Pozor !!!");
}  // namespace

ClosePolicy::ClosePolicy(model::ConfigDocument& document, link::LinkEngine& engine,
                         pages::RegistersController& registers, ui::MainWindow& form, link::TimerFactory& timers)
    : m_document(document), m_engine(engine), m_registers(registers), m_form(form)
{
    connect(&m_document, &model::ConfigDocument::syncChanged, this, &ClosePolicy::closeIfStored);
    m_giveUp = timers.createTimer(kCloseAfterStoreMs, link::TimerKind::SingleShot, link::TimerPrecision::Coarse);
    m_giveUp->onFired = [this] { abandon(QStringLiteral("Změny neodešly do ŘJ včas")); };
}

// The callback captures this, so it is emptied before the members it would use are destroyed.
ClosePolicy::~ClosePolicy() { m_giveUp->onFired = nullptr; }

bool ClosePolicy::mayClose()
{
    // The send and the store are on their way; the window closes by itself when they are out.
    if (m_closingAfterStore)
        return false;
    const model::UnitSync& unit = m_document.unit();
    // m_asking catches a second close request that arrives while the box is still open: it is let
    // through without another question.
    if (!unit.worthAsking(m_document.block()) || m_asking)
        return true;
    QStringList said;
    const model::SyncSummary summary = m_document.syncSummary();
    // The summary's count is used only in the Unsent state; in any other state the unit's record
    // is asked, so unsent edits are still mentioned.
    const int edits = summary.state == model::SyncState::Unsent ? summary.unsent
                                                                : unit.editsNeverSent(m_document.block());
    if (edits > 0)
        said << model::syncText({model::SyncState::Unsent, edits}) + QStringLiteral(" do ŘJ.");
    if (unit.sentNotStored())
        said << QStringLiteral("Odeslané změny nejsou uloženy do EEPROM, ŘJ je po vypnutí zapomene.");
    said << QStringLiteral("Odeslat konfiguraci do ŘJ a uložit ji do EEPROM, nebo zavřít bez odeslání?");
    // Reset on every way out. It stays set through sendAndStore() too, which may open an error box
    // of its own.
    const QScopedValueRollback<bool> asking(m_asking, true);
    switch (m_form.dialogs().closeWithChanges(kCloseCaption, said.join(QLatin1Char('\n')))) {
    case ui::CloseChoice::CloseWithoutSending:
        return true;
    case ui::CloseChoice::SendAndStore:
        sendAndStore();
        return false;
    case ui::CloseChoice::Back:
        break;
    }
    return false;
}

void ClosePolicy::lineLost()
{
    if (m_closingAfterStore)
        abandon(QStringLiteral("Spojení s ŘJ se přerušilo"));
}

void ClosePolicy::sendAndStore()
{
    // A stop while the box was open has closed the line already.
    if (m_toolClosed)
        return;
    if (!m_engine.isOpen()) {
        m_form.dialogs().error(kCloseCaption,
                               QStringLiteral("ŘJ není připojena: změny nelze odeslat ani uložit do EEPROM.\n"
                                              "Okno zůstává otevřené. Připojte ŘJ a zavřete okno znovu, "
                                              "nebo zvolte „Zavřít bez odeslání“."));
        return;
    }
    // The same as "Odeslat do ŘJ" and then "RAM->EEPROM" on the register page.
    m_registers.SendConfiguration();
    m_registers.StoreToEeprom();
    // Raised after both calls: a sync change signalled while they run does not close the window.
    m_closingAfterStore = true;
    m_giveUp->start();
    m_form.linkStatus()->setEventText(
        QStringLiteral("Odesílám konfiguraci do ŘJ a ukládám do EEPROM, okno se pak zavře…"));
}

void ClosePolicy::closeIfStored()
{
    if (!m_closingAfterStore || m_document.unit().worthAsking(m_document.block()))
        return;
    // mayClose() answers false while this is set, so it must be down before the queued close.
    m_closingAfterStore = false;
    m_giveUp->stop();
    // Not from inside the engine's report of the written frame: closing closes the line.
    QMetaObject::invokeMethod(&m_form, [this] { m_form.close(); }, Qt::QueuedConnection);
}

void ClosePolicy::abandon(const QString& why)
{
    if (!m_closingAfterStore)
        return;
    // Cleared first, so a line lost after the timeout is not reported twice and the next close
    // request can ask again.
    m_closingAfterStore = false;
    m_giveUp->stop();
    const QString text = why + QStringLiteral(": změny nemusí být v ŘJ uloženy do EEPROM.\n"
                                              "Okno zůstává otevřené.");
    m_form.linkStatus()->setEventText(why + QStringLiteral(", okno zůstává otevřené"));
    // Not from inside the engine's report: the box runs an event loop of its own.
    QMetaObject::invokeMethod(this, [this, text] {
        // Tested when the queued call runs, since the tool may close after it was posted.
        if (!m_toolClosed)
            m_form.dialogs().error(kCloseCaption, text);
    }, Qt::QueuedConnection);
}

}  // namespace vorn::app
