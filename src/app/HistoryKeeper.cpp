#include "app/HistoryKeeper.h"

#include <QFileInfo>
#include <QMetaObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vorn::app {

// One thread running the jobs given to it in order; on destruction it runs those still waiting,
// then ends.
class HistoryKeeper::Writer {
public:
    Writer() : m_thread([this] { run(); }) {}

    ~Writer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void post(std::function<void()> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;  // last: it starts once the rest is there
};

HistoryKeeper::HistoryKeeper(model::ConfigDocument& document, store::HistoryStore& history,
                             std::function<void(const QString&)> say)
    : m_document(document), m_history(history), m_say(std::move(say))
{
    using Reason = store::HistoryStore::Reason;
    connect(&m_document, &model::ConfigDocument::aboutToTakeBlock, this,
            [this](const model::ConfigBytes& incoming, model::ConfigDocument::Source) { beforeReplace(incoming); });
    // Every block read from the unit, into the tool's block or only for comparing.
    connect(&m_document, &model::ConfigDocument::unitRead, this,
            [this](const model::ConfigBytes& block) { keep(block, Reason::Read); });
    // What the unit holds now: the block as last read or sent, with the registers sent since.
    connect(&m_document, &model::ConfigDocument::sentToUnit, this,
            [this] { keep(m_document.unit().settled(), Reason::Sent); });
}

HistoryKeeper::~HistoryKeeper()
{
    // The writer finishes the copies still waiting before the store or the keeper goes; their
    // lines, posted to the keeper, go with it.
    m_writer.reset();
}

void HistoryKeeper::writeInBackground()
{
    if (!m_writer)
        m_writer = std::make_unique<Writer>();
}

void HistoryKeeper::setFolder(const QString& folder)
{
    // In the order of the copies: the writer alone touches the store once it runs.
    if (!m_writer) {
        m_history.setFolder(folder);
        return;
    }
    m_writer->post([this, folder] { m_history.setFolder(folder); });
}

void HistoryKeeper::beforeReplace(const model::ConfigBytes& incoming)
{
    const model::ConfigBlock& block = m_document.block();
    // Edits the incoming block brings back as they are lose nothing.
    if (block.bytes() == incoming || m_document.unit().editsNeverSent(block) == 0)
        return;
    keep(block.bytes(), store::HistoryStore::Reason::Unsent);
}

void HistoryKeeper::keep(const model::ConfigBytes& block, store::HistoryStore::Reason reason)
{
    // Taken now, by value: what the document does next is not this copy's.
    Copy copy{block, reason, m_history.now()};
    if (!m_writer) {
        report(write(copy));
        return;
    }
    m_writer->post([this, copy = std::move(copy)] {
        Outcome outcome = write(copy);
        if (!outcome.line.isEmpty() || !outcome.path.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, outcome = std::move(outcome)] { report(outcome); }, Qt::QueuedConnection);
    });
}

HistoryKeeper::Outcome HistoryKeeper::write(const Copy& copy) const
{
    using Reason = store::HistoryStore::Reason;
    const store::HistoryStore::Kept kept = m_history.keep(copy.block, copy.reason, copy.at);
    if (kept.error != store::FileError::None)
        return {copy.reason == Reason::Unsent
                    ? QStringLiteral("Neodeslané změny nelze uložit do historie (%1)").arg(m_history.folder())
                    : QStringLiteral("Konfiguraci nelze uložit do historie (%1)").arg(m_history.folder()),
                {}};
    if (copy.reason == Reason::Unsent && !kept.path.isEmpty())
        return {QStringLiteral("Neodeslané změny uloženy do historie: %1").arg(QFileInfo(kept.path).fileName()),
                kept.path};
    return {{}, kept.path};
}

void HistoryKeeper::report(const Outcome& outcome)
{
    if (!outcome.line.isEmpty())
        m_say(outcome.line);
    if (!outcome.path.isEmpty())
        emit kept(outcome.path);
}

}  // namespace vorn::app
