#pragma once
// Keeps the configuration's history (store::HistoryStore) as the document moves: each block read
// from the unit, what the unit holds after each block or register sent, and edits never sent just
// before a block from the unit or a file replaces them, which it then says in the status bar.
// The block and its time are taken at the document's notice; the copy is written then, or, once
// writeInBackground() is called, on a thread of its own, so the window never waits for the disk.

#include "model/ConfigDocument.h"
#include "store/HistoryStore.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vorn::app {

class HistoryKeeper : public QObject {
    Q_OBJECT
public:
    // say: a line for the status bar, always called on the keeper's own thread.
    HistoryKeeper(model::ConfigDocument& document, store::HistoryStore& history,
                  std::function<void(const QString&)> say);
    // Waits for every copy not yet written.
    ~HistoryKeeper() override;

    // From now on the copies are written one after another, in the order the document moved, on
    // a thread of their own, which alone touches the store; their lines and kept() come back
    // through the event loop. Until then each copy is written at once on the calling thread.
    void writeInBackground();
    // The copies from now on go into another folder (a vehicle's history, or data/history again);
    // copies taken before still go where they were to go.
    void setFolder(const QString& folder);

signals:
    // A new file is in the history (after its status-bar line, if any).
    void kept(const QString& path);

private:
    class Writer;
    struct Copy {
        model::ConfigBytes block;
        store::HistoryStore::Reason reason;
        QDateTime at;
    };
    struct Outcome {
        QString line;  // for the status bar; empty for none
        QString path;  // the new file; empty when none was written
    };

    void beforeReplace(const model::ConfigBytes& incoming);
    void keep(const model::ConfigBytes& block, store::HistoryStore::Reason reason);
    // Writes the copy; on the writer's thread once writing in the background, where it touches
    // nothing of the keeper but the store.
    [[nodiscard]] Outcome write(const Copy& copy) const;
    // What came of a copy, on the keeper's thread.
    void report(const Outcome& outcome);

    model::ConfigDocument& m_document;
    store::HistoryStore& m_history;
    std::function<void(const QString&)> m_say;
    std::unique_ptr<Writer> m_writer;  // none: written on the calling thread
};

}  // namespace vorn::app
