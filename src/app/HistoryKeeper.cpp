#include "app/HistoryKeeper.h"

#include <QFileInfo>

namespace vorn::app {

HistoryKeeper::HistoryKeeper(model::ConfigDocument& document, store::HistoryStore& history,
                             std::function<void(const QString&)> say)
    : m_document(document), m_history(history), m_say(std::move(say))
{
    using Reason = store::HistoryStore::Reason;
    connect(&m_document, &model::ConfigDocument::aboutToTakeBlock, this,
            [this](const model::ConfigBytes& incoming, model::ConfigDocument::Source) { beforeReplace(incoming); });
    connect(&m_document, &model::ConfigDocument::readFromUnit, this,
            [this] { keep(m_document.block().bytes(), Reason::Read); });
    // What the unit holds now: the block as last read or sent, with the registers sent since.
    connect(&m_document, &model::ConfigDocument::sentToUnit, this,
            [this] { keep(m_document.unit().settled(), Reason::Sent); });
}

void HistoryKeeper::beforeReplace(const model::ConfigBytes& incoming)
{
    const model::ConfigBlock& block = m_document.block();
    // Edits the incoming block brings back as they are lose nothing.
    if (block.bytes() == incoming || m_document.unit().editsNeverSent(block) == 0)
        return;
    const store::HistoryStore::Kept kept = m_history.keep(block.bytes(), store::HistoryStore::Reason::Unsent);
    if (kept.error != store::FileError::None) {
        m_say(QStringLiteral("Neodeslané změny nelze uložit do historie (%1)").arg(m_history.folder()));
        return;
    }
    if (!kept.path.isEmpty())
        m_say(QStringLiteral("Neodeslané změny uloženy do historie: %1").arg(QFileInfo(kept.path).fileName()));
}

void HistoryKeeper::keep(const model::ConfigBytes& block, store::HistoryStore::Reason reason)
{
    if (m_history.keep(block, reason).error != store::FileError::None)
        m_say(QStringLiteral("Konfiguraci nelze uložit do historie (%1)").arg(m_history.folder()));
}

}  // namespace vorn::app
