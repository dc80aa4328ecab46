#pragma once
// The compare page: which two configurations stand side by side (the tool's block, what the unit
// is known to hold, what the unit sent for this page only, a configuration file or one of the
// history), and taking one register or all of them into the tool's block. Nothing is sent: the
// technician sends from the register page, as after every other edit.

#include "model/ConfigDocument.h"
#include "pages/LiveFrames.h"
#include "pages/compare/CompareView.h"
#include "store/ConfigFileStore.h"
#include "store/HistoryStore.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace vorn::pages {

class CompareController : public QObject {
    Q_OBJECT
public:
    // readForCompare: asks the unit for its configuration, whose reply is to come back through
    // showUnitRead() rather than into the document.
    CompareController(CompareView& view, model::ConfigDocument& document, const store::ConfigFileStore& files,
                      const store::HistoryStore& history, std::function<void()> readForCompare);

    // Names that replace the register table's (TESTER.INI's); an empty name keeps the table's.
    void setRegisterNames(const std::array<QString, model::kRegisterCount>& names);
    // The configuration the unit sent for this page: offered as a column and shown on the right.
    void showUnitRead(const model::ConfigBytes& block);

    // Lists the tool, the unit, the files and the history in both boxes, keeping the choices, and
    // shows both chosen columns again. Behind another page both do nothing: the page lists and reads
    // everything again as it comes to the front.
    void refreshSources();
    void refresh();

    // Take the other column's value of the selected register, or of every register, into the
    // tool's block. The other column is the one that is not the tool's block, or the right one
    // when neither is.
    void takeSelected();
    void takeAll();
    // "Obnovit": the history entry the takes would come from, whole, into the tool's block in one
    // step, as a file is loaded: the changes show as not sent, and the edits it replaces are kept
    // in the history first. False when the other column is no history entry or cannot be read.
    bool restore();

    // The current vehicle's history, listed before the configuration files; nullptr for none.
    void setVehicleHistory(const store::HistoryStore* history, const QString& registration);

    // The keys of the boxes' entries: "tool", "unit", "read", "file:<path>".
    static constexpr const char* kToolKey = "tool";
    static constexpr const char* kUnitKey = "unit";
    static constexpr const char* kReadKey = "read";

private:
    void fillSources();
    [[nodiscard]] model::CompareColumn column(const QString& key, bool* readable = nullptr) const;
    // The column the takes come from; empty when both boxes show the tool's block.
    [[nodiscard]] std::optional<QString> takeSource() const;
    void take(model::RegisterSet registers);
    [[nodiscard]] QString names(int number) const;
    [[nodiscard]] bool isHistoryKey(const QString& key) const;

    CompareView& m_view;
    model::ConfigDocument& m_document;
    const store::ConfigFileStore& m_files;
    const store::HistoryStore& m_history;
    const store::HistoryStore* m_vehicleHistory = nullptr;
    QString m_vehicle;
    std::function<void()> m_readForCompare;
    std::array<QString, model::kRegisterCount> m_names{};
    std::optional<model::ConfigBytes> m_unitRead;
    QDateTime m_unitReadAt;
    bool m_filling = false;
};

}  // namespace vorn::pages
