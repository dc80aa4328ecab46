/*
 * Fills two boxes with configurations to choose from, turns each chosen one into a column of
 * register values, and shows the two compared. Each entry carries a key, and column(),
 * takeSource() and isHistoryKey() work from that key alone, never from the visible text.
 * fillSources() lists again and ends in refresh(); refresh() only compares the current choices and
 * sets the buttons. Taking writes into the document, whose change signal leads back to refresh().
 * Listing is put off while the page is behind another tab and made up for when it is shown.
 */
#include "pages/compare/CompareController.h"

#include "model/RegisterCaptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <array>
#include <utility>

namespace vorn::pages {

namespace {

// What follows the prefix is the file's path, which column(), restore() and isHistoryKey() get
// back by cutting off the prefix's length: "file:logs/a" gives "logs/a".
const QString kFilePrefix = QStringLiteral("file:");

// The key is stored as the item's data and finds a choice again after the boxes are refilled; the
// text may change meanwhile, as the time of a unit read does.
struct Entry {
    QString text;
    QString key;
};

}  // namespace

CompareController::CompareController(CompareView& view, model::ConfigDocument& document,
                                     const store::ConfigFileStore& files, const store::HistoryStore& history,
                                     std::function<void()> readForCompare)
    : m_view(view), m_document(document), m_files(files), m_history(history), m_readForCompare(std::move(readForCompare))
{
    refreshSources();

    // Clearing and refilling a box also emits currentIndexChanged. While m_filling is set these
    // signals are ignored, or the comparison would run on half-filled boxes.
    const auto chosen = [this] {
        if (!m_filling)
            refresh();
    };
    connect(m_view.leftChoice(), &QComboBox::currentIndexChanged, this, chosen);
    connect(m_view.rightChoice(), &QComboBox::currentIndexChanged, this, chosen);
    connect(m_view.onlyDifferingBox(), &QCheckBox::toggled, this, &CompareController::refresh);
    connect(m_view.takeOneButton(), &QPushButton::clicked, this, &CompareController::takeSelected);
    connect(m_view.takeAllButton(), &QPushButton::clicked, this, &CompareController::takeAll);
    connect(m_view.restoreButton(), &QPushButton::clicked, this, &CompareController::restore);
    connect(m_view.readButton(), &QPushButton::clicked, this, [this] {
        if (m_readForCompare)
            m_readForCompare();
    });
    // Makes up for what refreshSources() and refresh() skipped while the page was behind another
    // tab.
    connect(&m_view, &CompareView::shown, this, &CompareController::refreshSources);
    connect(&m_document, &model::ConfigDocument::changed, this, &CompareController::refresh);
    connect(&m_document, &model::ConfigDocument::syncChanged, this, &CompareController::refresh);
    // A block read or sent leaves a new file in the history.
    connect(&m_document, &model::ConfigDocument::readFromUnit, this, &CompareController::refreshSources);
    connect(&m_document, &model::ConfigDocument::sentToUnit, this, &CompareController::refreshSources);
}

// The names are kept even when the page is hidden and refresh() returns at once; the next refresh
// uses them.
void CompareController::setRegisterNames(const std::array<QString, model::kRegisterCount>& names)
{
    m_names = names;
    refresh();
}

// The block must be stored before the list is filled, since the entry for it exists only when
// m_unitRead holds a value. It calls fillSources() directly, not refreshSources(), so that the
// entry is there to be selected even while the page is behind another tab. A later read replaces
// the block under the same key.
void CompareController::showUnitRead(const model::ConfigBytes& block)
{
    m_unitRead = block;
    m_unitReadAt = QDateTime::currentDateTime();
    fillSources();
    m_view.rightChoice()->setCurrentIndex(m_view.rightChoice()->findData(QString::fromLatin1(kReadKey)));
    refresh();
}

void CompareController::refreshSources()
{
    // Listing the folders and reading the chosen files is for a page the technician looks at.
    if (!behindAnotherTab(&m_view))
        fillSources();
}

// Builds the list once and puts it into both boxes, then compares once at the end. The tool's
// entry is added unconditionally and first, so index 0 exists and means the tool's block.
void CompareController::fillSources()
{
    std::vector<Entry> entries;
    entries.push_back({QStringLiteral("Nástroj (nastavení)"), QString::fromLatin1(kToolKey)});
    entries.push_back({QStringLiteral("ŘJ (poslední známý stav)"), QString::fromLatin1(kUnitKey)});
    if (m_unitRead)
        entries.push_back({QStringLiteral("ŘJ načteno k porovnání %1")
                               .arg(m_unitReadAt.toString(QStringLiteral("HH:mm:ss"))),
                           QString::fromLatin1(kReadKey)});
    // The vehicle at the bench first: its own history is what a technician goes back to.
    if (m_vehicleHistory) {
        for (const QString& name : m_vehicleHistory->fileNames())
            entries.push_back({QStringLiteral("%1: historie %2").arg(m_vehicle, QFileInfo(name).fileName()),
                               kFilePrefix + QDir(m_vehicleHistory->folder()).filePath(QFileInfo(name).fileName())});
    }
    for (const QString& name : m_files.fileNames())
        entries.push_back({QStringLiteral("soubor %1").arg(name), kFilePrefix + m_files.pathOf(name)});
    for (const QString& name : m_history.fileNames())
        entries.push_back({QStringLiteral("historie %1").arg(QFileInfo(name).fileName()),
                           kFilePrefix + QDir(m_history.folder()).filePath(QFileInfo(name).fileName())});

    m_filling = true;
    // The tool's block on the left, what the unit holds on the right, until the technician chooses.
    const std::array<std::pair<QComboBox*, QString>, 2> boxes{
        std::pair{m_view.leftChoice(), QString::fromLatin1(kToolKey)},
        std::pair{m_view.rightChoice(), QString::fromLatin1(kUnitKey)}};
    for (const auto& [box, first] : boxes) {
        // An empty box has no choice to keep and takes its default; that is the case on the first
        // fill only, as the list is never empty afterwards.
        const QString kept = box->count() > 0 ? box->currentData().toString() : first;
        box->clear();
        for (const Entry& e : entries)
            box->addItem(e.text, e.key);
        // A choice that is no longer listed, such as a deleted file or an entry of the previous
        // vehicle's history, falls back to index 0, the tool's block.
        const int at = box->findData(kept);
        box->setCurrentIndex(at >= 0 ? at : 0);
    }
    m_filling = false;
    refresh();
}

// Builds the column for one key. An unknown key, a unit read that never came and a file that fails
// to load all end in an empty column with readable set to false. Files are loaded anew at each
// call, so a refresh shows their present content.
model::CompareColumn CompareController::column(const QString& key, bool* readable) const
{
    if (readable)
        *readable = true;
    if (key == QLatin1String(kToolKey))
        return model::columnOf(m_document.block().bytes());
    if (key == QLatin1String(kUnitKey))
        return model::columnOf(m_document.unit());
    if (key == QLatin1String(kReadKey) && m_unitRead)
        return model::columnOf(*m_unitRead);
    if (key.startsWith(kFilePrefix)) {
        const store::LoadResult loaded = m_files.load(key.mid(kFilePrefix.size()));
        if (loaded.ok())
            return model::columnOf(loaded.bytes);
    }
    if (readable)
        *readable = false;
    return {};
}

// Registers count from 1 and the array from 0, so number must lie between 1 and kRegisterCount; 0
// would index outside the array.
QString CompareController::names(int number) const
{
    // As every view names it: the register page's caption, else TESTER.INI's name, else its own.
    return model::registerDisplayName(number, m_names[static_cast<std::size_t>(number - 1)]);
}

// Recomputes everything shown from the two current keys, so it can be called after any change and
// in any order with the others.
void CompareController::refresh()
{
    if (behindAnotherTab(&m_view))
        return;
    bool leftOk = true;
    bool rightOk = true;
    const auto rows = model::compare(column(m_view.leftChoice()->currentData().toString(), &leftOk),
                                     column(m_view.rightChoice()->currentData().toString(), &rightOk));
    std::array<QString, model::kRegisterCount> shownNames;
    int differing = 0;
    for (int n = 1; n <= model::kRegisterCount; ++n) {
        shownNames[static_cast<std::size_t>(n - 1)] = names(n);
        // Only Differs is counted; a register marked Unknown does not add to the number.
        if (rows[static_cast<std::size_t>(n - 1)].mark == model::RegisterMark::Differs)
            ++differing;
    }
    m_view.showRows(rows, shownNames);
    if (!leftOk || !rightOk)
        m_view.setSummary(QStringLiteral("Konfigurační soubor nelze přečíst."));
    else if (differing == 0)
        m_view.setSummary(QStringLiteral("Žádný rozdíl."));
    else
        m_view.setSummary(QStringLiteral("Rozdílných registrů: %1").arg(differing));

    // Which way the buttons copy: always into the tool's block, from the other column.
    const auto source = takeSource();
    // With the unit on the left and the tool on the right the source is "unit", which is not the
    // right key, so the text says left. With two files the source is the right one.
    const bool fromRight = source && *source == m_view.rightChoice()->currentData().toString();
    m_view.setTakeDirection(!source ? QStringLiteral("Oba sloupce jsou nástroj: není co převzít.")
                            : fromRight ? QStringLiteral("převzít: Vpravo → nástroj")
                                        : QStringLiteral("převzít: Vlevo → nástroj"));
    m_view.takeOneButton()->setEnabled(source.has_value());
    m_view.takeAllButton()->setEnabled(source.has_value());
    // Stricter than the two take buttons: the source must also lie in a history folder, the same
    // test restore() makes.
    m_view.restoreButton()->setEnabled(source && isHistoryKey(*source));
}

// The right box is asked first, which settles the case where neither shows the tool: tool and unit
// give unit, unit and tool give unit, file A and file B give B, tool and tool give nothing.
std::optional<QString> CompareController::takeSource() const
{
    const QString left = m_view.leftChoice()->currentData().toString();
    const QString right = m_view.rightChoice()->currentData().toString();
    const QString tool = QString::fromLatin1(kToolKey);
    if (right != tool)
        return right;
    if (left != tool)
        return left;
    return std::nullopt;
}

void CompareController::take(model::RegisterSet registers)
{
    const auto source = takeSource();
    if (!source)
        return;
    // Read once, before the first write: setRegister() can set off a refresh in mid-loop, and the
    // values being copied must not depend on it.
    const model::CompareColumn from = column(*source);
    for (int n = 1; n <= model::kRegisterCount; ++n) {
        const auto& value = from[static_cast<std::size_t>(n - 1)];
        // A register without a value in the source keeps the tool's value. A file that cannot be
        // read gives an empty column, so nothing at all is changed.
        if (registers.contains(n) && value)
            m_document.setRegister(n, *value);
    }
}

void CompareController::takeSelected()
{
    // 0 stands for no selected row, and then nothing is taken.
    if (const int n = m_view.selectedRegister(); n > 0)
        take(model::RegisterSet{n});
}

// Goes register by register through take(), so registers unknown in the source are left as they
// are; restore() instead replaces the block as a whole.
void CompareController::takeAll() { take(model::RegisterSet::all()); }

// Only the pointer is kept, so the history must stay alive until another one or nullptr is set
// here.
void CompareController::setVehicleHistory(const store::HistoryStore* history, const QString& registration)
{
    m_vehicleHistory = history;
    m_vehicle = registration;
    refreshSources();
}

// Decides by the file's folder alone: the absolute path of the folder must equal that of the
// general or the vehicle's history. A file in a subfolder does not count, and without a vehicle
// the second test is false.
bool CompareController::isHistoryKey(const QString& key) const
{
    if (!key.startsWith(kFilePrefix))
        return false;
    const QString folder = QFileInfo(key.mid(kFilePrefix.size())).absolutePath();
    const auto inside = [&folder](const store::HistoryStore* h) {
        return h && QFileInfo(h->folder()).absoluteFilePath() == folder;
    };
    return inside(&m_history) || inside(m_vehicleHistory);
}

// Checks the source itself instead of relying on the button being disabled, as it can also be
// called directly. The file is loaded again here, and if that fails the document stays untouched.
bool CompareController::restore()
{
    const auto source = takeSource();
    if (!source || !isHistoryKey(*source))
        return false;
    const store::LoadResult loaded = m_files.load(source->mid(kFilePrefix.size()));
    if (!loaded.ok()) {
        m_view.setSummary(QStringLiteral("Konfigurační soubor nelze přečíst."));
        return false;
    }
    // One step: the block as a whole, as a loaded file comes in.
    return m_document.takeBlock(loaded.bytes, model::ConfigDocument::Source::File);
}

}  // namespace vorn::pages
