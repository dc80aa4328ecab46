#pragma once
// Keeps the configuration's history (store::HistoryStore) as the document moves: each block read
// from the unit, what the unit holds after each block or register sent, and edits never sent just
// before a block from the unit or a file replaces them, which it then says in the status bar.

#include "model/ConfigDocument.h"
#include "store/HistoryStore.h"

#include <QObject>
#include <QString>

#include <functional>

namespace vorn::app {

class HistoryKeeper : public QObject {
    Q_OBJECT
public:
    // say: a line for the status bar.
    HistoryKeeper(model::ConfigDocument& document, store::HistoryStore& history,
                  std::function<void(const QString&)> say);

private:
    void beforeReplace(const model::ConfigBytes& incoming);
    void keep(const model::ConfigBytes& block, store::HistoryStore::Reason reason);

    model::ConfigDocument& m_document;
    store::HistoryStore& m_history;
    std::function<void(const QString&)> m_say;
};

}  // namespace vorn::app
