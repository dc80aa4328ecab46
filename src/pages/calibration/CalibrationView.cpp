// The page "Kalibrace": the step, its progress and "Zrušit" above; the three procedures below.

#include "pages/calibration/CalibrationView.h"

#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>

namespace vorn::pages {

using namespace vorn::ui;

namespace {

// Every cell gets its own item here because setCell() writes only where an item already exists.
// The number of headings sets the number of columns. The table takes no edits, selection or focus,
// so it only displays; what the technician can press in it comes from the cell widgets.
QTableWidget* makeTable(QWidget* parent, const char* name, int rows, const QStringList& headers, const QRect& geometry)
{
    auto* t = new QTableWidget(rows, static_cast<int>(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setGeometry(geometry);
    t->setFont(arialFont(12));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < headers.size(); ++c) {
            auto* item = new QTableWidgetItem;
            // The first column names the row and reads from the left; figures and verdicts are
            // centred.
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            t->setItem(r, c, item);
        }
    }
    return t;
}

// The button is made without a parent because setCellWidget() hands it to the table, which then
// owns and places it. It covers the cell's item without removing it. It starts disabled, since no
// proposal exists when the page is built.
QPushButton* takeButton(QTableWidget* table, int row, int column, const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("Převzít"));
    b->setObjectName(name);
    b->setFont(arialFont(11));
    b->setEnabled(false);
    b->setToolTip(QStringLiteral("Převezme návrh do nastavení nástroje. Nic se neodesílá do ŘJ."));
    table->setCellWidget(row, column, b);
    return b;
}

// The range of 1 to 99 keeps a boundary strictly inside the pedal travel: 0 % or 100 % would lay
// it on an end position.
QSpinBox* percentSpin(QWidget* parent, const QString& name, int value, const QRect& geometry)
{
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(1, 99);
    s->setValue(value);
    s->setSuffix(QStringLiteral(" %"));
    s->setGeometry(geometry);
    s->setFont(arialFont(12));
    return s;
}

}  // namespace

// Builds the whole page at fixed positions and stores the controls others need in m_handles; no
// signal is connected here. The three tab pages are created without a parent and pass to the tab
// widget with addTab(). Text that never changes, such as the first column of each table, is
// written once here.
CalibrationView::CalibrationView(QWidget* parent) : QWidget(parent)
{
    // A reference, so each pointer assigned below lands in the member that handles() gives out.
    Handles& h = m_handles;
    h.instruction = makeLabel(this, "CalInstruction", "Vyberte postup a stiskněte jeho tlačítko.", QRect(6, 4, 500, 40),
                              arialFont(15, true));
    h.instruction->setWordWrap(true);
    h.cancel = makeButton(this, "CalCancel", "Zrušit", QRect(516, 8, 110, 30), arialFont(13, true));
    // Nothing is running yet, so there is nothing to cancel.
    h.cancel->setEnabled(false);
    h.progress = new QProgressBar(this);
    h.progress->setObjectName(QStringLiteral("CalProgress"));
    h.progress->setGeometry(6, 48, 620, 16);
    // The bar counts in per cent. The two ends must differ: with both at 0 Qt shows an endless
    // busy bar instead of a share.
    h.progress->setRange(0, 100);
    h.progress->setValue(0);
    h.progress->setFont(arialFont(11));
    h.message = makeLabel(this, "CalMessage", "", QRect(6, 66, 620, 34), arialFont(12));
    h.message->setWordWrap(true);

    h.procedures = new QTabWidget(this);
    h.procedures->setObjectName(QStringLiteral("CalProcedures"));
    h.procedures->setGeometry(4, 102, 624, 322);
    h.procedures->setFont(arialFont(12));

    // TPS.
    auto* tps = new QWidget;
    h.tpsStart = makeButton(tps, "CalTpsStart", "Kalibrovat TPS", QRect(6, 6, 150, 28), arialFont(12, true));
    makeLabel(tps, "CalTpsFractionsLabel", "Hranice v dráze plynu:", QRect(170, 6, 150, 28), arialFont(12));
    // Starting shares of the travel in per cent, in rising order; index i belongs to boundary i +
    // 1 of the tooltips below.
    const int defaults[3] = {10, 35, 65};
    // The boxes stand 66 px apart and are 60 px wide, so they begin at x = 322, 388 and 454 with a
    // gap of 6 px. Their object names count from 1, the array from 0.
    for (int i = 0; i < 3; ++i)
        h.tpsFractions[static_cast<std::size_t>(i)] =
            percentSpin(tps, QStringLiteral("CalTpsFraction%1").arg(i + 1), defaults[i], QRect(322 + 66 * i, 8, 60, 24));
    h.tpsFractions[0]->setToolTip(QStringLiteral("TPSVol (1. hranice): volnoběh / malá zátěž"));
    h.tpsFractions[1]->setToolTip(QStringLiteral("TPSMaly (2. hranice): malá / velká zátěž"));
    h.tpsFractions[2]->setToolTip(QStringLiteral("TPSVelky (3. hranice): velká / maximální zátěž"));
    h.tpsMeasured = makeLabel(tps, "CalTpsMeasured", "Zatím neměřeno.", QRect(6, 38, 608, 36), arialFont(12));
    h.tpsMeasured->setWordWrap(true);
    // Four rows of 22 px take 88 of the 116 px, which leaves 28 px for the heading and the frame,
    // so no row needs scrolling. The last heading is empty because that column holds only buttons.
    h.tpsTable = makeTable(tps, "CalTpsTable", kTpsRows,
                           {QStringLiteral("Registr"), QStringLiteral("Nyní"), QStringLiteral("Návrh"), QString()},
                           QRect(6, 78, 608, 116));
    // The fixed columns use 260 + 110 + 110 = 480 of the 608 px; the button column stretches over
    // the rest.
    h.tpsTable->setColumnWidth(kTpsName, 260);
    h.tpsTable->setColumnWidth(kTpsNow, 110);
    h.tpsTable->setColumnWidth(kTpsProposed, 110);
    h.tpsTable->horizontalHeader()->setSectionResizeMode(kTpsTake, QHeaderView::Stretch);
    // These texts hold Czech letters, so they are read as UTF-8 below; fromLatin1(), used for the
    // plain ASCII object names, would garble them.
    const char* tpsNames[kTpsRows] = {"TPSVol (volnoběh / malá zátěž)", "TPSMaly (malá / velká zátěž)",
                                      "TPSVelky (velká / maximální zátěž)", "Směr TPS (TPSST bit 0)"};
    for (int r = 0; r < kTpsRows; ++r) {
        setCell(h.tpsTable, r, kTpsName, QString::fromUtf8(tpsNames[r]));
        // Table row r and tpsTake[r] belong together, while the object name carries r + 1.
        h.tpsTake[static_cast<std::size_t>(r)] = takeButton(h.tpsTable, r, kTpsTake, QStringLiteral("CalTpsTake%1").arg(r + 1));
    }
    h.tpsTakeAll = makeButton(tps, "CalTpsTakeAll", "Převzít vše", QRect(6, 200, 150, 28), arialFont(12));
    h.tpsTakeAll->setEnabled(false);
    // The procedures' own pages stay unnamed: they lie one over the other in their tab widget.
    h.procedures->addTab(tps, QStringLiteral("TPS"));

    // Stepper windows.
    auto* win = new QWidget;
    h.windowStart = makeButton(win, "CalWindowStart", "Změřit okno", QRect(6, 6, 150, 28), arialFont(12, true));
    makeLabel(win, "CalWindowMarginLabel", "Rezerva na každou stranu:", QRect(170, 6, 170, 28), arialFont(12));
    // The margin is counted in motor steps, not per cent, and 0 is allowed for a window without
    // any reserve.
    h.windowMargin = new QSpinBox(win);
    h.windowMargin->setObjectName(QStringLiteral("CalWindowMargin"));
    h.windowMargin->setRange(0, 100);
    h.windowMargin->setValue(10);
    h.windowMargin->setSuffix(QStringLiteral(" kroků"));
    h.windowMargin->setGeometry(342, 8, 90, 24);
    h.windowMargin->setFont(arialFont(12));
    makeLabel(win, "CalWindowHint",
              "Měří se režim, do kterého TPS právě patří, 20 s při ustálených otáčkách.",
              QRect(6, 38, 608, 20), arialFont(12));
    // The four rows must match the size of windowTake and of the list of regime names below, as
    // one index r serves all three.
    h.windowTable = makeTable(win, "CalWindowTable", 4,
                              {QStringLiteral("Režim"), QStringLiteral("Nyní Max/Min"), QStringLiteral("Viděno"),
                               QStringLiteral("Typicky"), QStringLiteral("Přepnutí"), QStringLiteral("Návrh Max/Min"),
                               QString()},
                              QRect(6, 62, 608, 116));
    // The six fixed columns add up to 534 of the 608 px, so about 74 px remain for the stretched
    // button column. Widening one of them narrows the buttons.
    h.windowTable->setColumnWidth(kWinRegime, 130);
    h.windowTable->setColumnWidth(kWinNow, 90);
    h.windowTable->setColumnWidth(kWinSeen, 80);
    h.windowTable->setColumnWidth(kWinTypical, 64);
    h.windowTable->setColumnWidth(kWinSwitches, 70);
    h.windowTable->setColumnWidth(kWinProposed, 100);
    h.windowTable->horizontalHeader()->setSectionResizeMode(kWinTake, QHeaderView::Stretch);
    // The order decides which regime a row and its button stand for, so it cannot be changed for
    // looks alone.
    const char* regimes[4] = {"bieg jałowy", "małe obciążenie", "duże obciążenie", "maxymalne"};
    for (int r = 0; r < 4; ++r) {
        setCell(h.windowTable, r, kWinRegime, QString::fromUtf8(regimes[r]));
        h.windowTake[static_cast<std::size_t>(r)] =
            takeButton(h.windowTable, r, kWinTake, QStringLiteral("CalWindowTake%1").arg(r + 1));
    }
    h.windowTakeAll = makeButton(win, "CalWindowTakeAll", "Převzít vše", QRect(6, 184, 150, 28), arialFont(12));
    h.windowTakeAll->setEnabled(false);
    h.procedures->addTab(win, QStringLiteral("Okna krokového motoru"));

    // Probe test.
    auto* probe = new QWidget;
    h.probeStart = makeButton(probe, "CalProbeStart", "Test sondy", QRect(6, 6, 150, 28), arialFont(12, true));
    // Unlike the hint on the windows tab, this label is kept in the handles, so its text can be
    // replaced later.
    h.probeResolution = makeLabel(probe, "CalProbeResolution",
                                  "30 s při ustálených otáčkách (asi 2500 ot/min); ŘJ se přitom dotazuje každých 10 ms.",
                                  QRect(166, 6, 448, 28), arialFont(11));
    h.probeResolution->setWordWrap(true);
    // Seven rows of 22 px take 154 of the 180 px. There is no button column, since this test
    // yields verdicts and no values to take over.
    h.probeTable = makeTable(probe, "CalProbeTable", kProbeRows,
                             {QStringLiteral("Veličina"), QStringLiteral("Naměřeno"), QStringLiteral("Mez"),
                              QStringLiteral("Hodnocení")},
                             QRect(6, 38, 608, 180));
    h.probeTable->setColumnWidth(kProbeName, 200);
    h.probeTable->setColumnWidth(kProbeValue, 170);
    h.probeTable->setColumnWidth(kProbeLimit, 150);
    h.probeTable->horizontalHeader()->setSectionResizeMode(kProbeVerdict, QHeaderView::Stretch);
    // Listed in the order of the enum ProbeRow, whose last entry kProbeRows gives the count. A new
    // row needs its name at the same place in both, otherwise names and figures shift against each
    // other.
    const char* probeNames[kProbeRows] = {"Nejnižší napětí", "Nejvyšší napětí", "Přepnutí za sekundu",
                                          "Podíl času bohatá (nad 0.45 V)", "Odezva chudá → bohatá",
                                          "Odezva bohatá → chudá", "Poměr odezev"};
    for (int r = 0; r < kProbeRows; ++r)
        setCell(h.probeTable, r, kProbeName, QString::fromUtf8(probeNames[r]));
    h.probeVerdict = makeLabel(probe, "CalProbeVerdict", "", QRect(6, 222, 608, 40), arialFont(13, true));
    h.probeVerdict->setWordWrap(true);
    h.procedures->addTab(probe, QStringLiteral("Test sondy"));
}

// The tint is written on every call, so a call that leaves it out also clears the colour of an
// earlier verdict. A cell without an item is passed over silently.
void CalibrationView::setCell(QTableWidget* table, int row, int column, const QString& text, Tint tint)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item)
        return;
    item->setText(text);
    switch (tint) {
    case Tint::None:
        // An empty brush gives the cell back to the style's own background, which painting it
        // white would not do.
        item->setBackground(QBrush());
        break;
    case Tint::Good:
        item->setBackground(QColor(170, 230, 170));
        break;
    case Tint::Bad:
        item->setBackground(QColor(255, 170, 160));
        break;
    }
}

// Returns an empty text for a missing item as well as for an empty cell, so a caller cannot tell
// the two apart. A button's cell reads as empty too, because the caption belongs to the widget and
// not to the item.
QString CalibrationView::cell(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace vorn::pages
