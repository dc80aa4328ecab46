// The page "Nastawienia": the configuration registers, the live values and the unit commands.

#include "pages/registers/RegistersView.h"

#include "model/ConfigBlock.h"

#include "ui/Colors.h"
#include "ui/Fonts.h"
#include "ui/Gauge.h"
#include "pages/registers/RegistersLayout.h"
#include "ui/Marker.h"
#include "ui/WidgetKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ui/RegisterSpin.h"

#include <algorithm>

namespace vorn::pages {

using namespace vorn::ui;

namespace {

// Top left: three captioned panels, each with its edit at the right.
constexpr int kPanelLeft = 4;
constexpr int kPanelTop = 8;
// Panel tops come from kPanelTop + i * kPanelStep, so the third panel (i = 2) starts at 8 + 2 * 34
// = 76; 28 px of height leave a 6 px gap before the next.
constexpr int kPanelStep = 34;
constexpr QSize kPanelSize{100, 28};
constexpr QSize kNumericEditSize{55, 28};

// Top middle: the live values.
constexpr QRect kLiveGroup{164, 2, 242, 116};

// Top right: the command buttons in two columns.
constexpr int kCommandLeft = 414;
constexpr int kCommandTop = 10;
constexpr QSize kCommandSize{100, 23};
// A step of 104 against a button width of 100 leaves 4 px between the columns: column 1 starts at
// 414 + 104 = 518.
constexpr int kCommandColumnStep = 104;
constexpr int kCommandRowStep = 27;

// Middle: the regime groups side by side, the TPS threshold groups over their upper part.
constexpr int kRegimeLeft = 6;
constexpr int kRegimeTop = 122;
constexpr QSize kRegimeSize{150, 250};
// Four groups 150 wide at a step of 154 run from x = 6 to 6 + 3 * 154 + 150 = 618, with 4 px
// between neighbours.
constexpr int kRegimeStep = 154;
// In the coordinates of a regime group the threshold groups take y = 20 to 72, which ends just
// above the first section caption at 76. Moving either value needs the other checked, or the
// overlay hides regime controls.
constexpr int kTpsTop = kRegimeTop + 20;
constexpr QSize kTpsSize{190, 52};
// Each TPS group covers the boundary between the regime groups left and right of it.
constexpr std::array<int, 3> kTpsLeft{22, 216, 410};

// Inside a regime group (group coordinates).
constexpr int kSectionTop[2] = {76, 162};
// Two rows follow each section caption: 94 and 128 under the one at 76, 180 and 214 under the one
// at 162. The last row ends at 214 + 30 = 244, inside the group's height of 250.
constexpr int kRowTop[kRegimeRows] = {94, 128, 180, 214};
// The three cells of a row have y = 0 and are shifted down by kRowTop when used. They adjoin
// without gaps: 4 + 30 = 34, 34 + 64 = 98, 98 + 50 = 148 of the 150 px width.
constexpr QRect kRowLabel{4, 0, 30, 30};
constexpr QRect kRowSpin{34, 0, 64, 30};
constexpr QRect kRowButton{98, 0, 50, 30};

// Bottom: the status groups.
constexpr int kStatusLeft = 6;
constexpr int kStatusTop = 378;
constexpr QSize kStatusSize{194, 36};
constexpr int kStatusStep = 208;

QFont spinFont() { return arialFont(21, true); }
QFont zapiszFont() { return arialFont(15, true); }

}  // namespace

// The order of the three calls matters: build() creates the widgets and gives them object names,
// and the other two find them again by those names. Run earlier, the lookups would return nullptr.
RegistersView::RegistersView(model::RegisterTable registers, QWidget* parent)
    : QWidget(parent), m_registers(registers)
{
    build();
    setTabOrder();
    collectHandles();
}

// Looks through all descendants, so a control inside a group box is found from the page. A result
// needs both the name and the type to match; otherwise it is nullptr. An empty name is answered at
// once, because findChild() could match an unrelated widget with it.
template <typename T>
T* RegistersView::named(std::string_view name) const
{
    return name.empty() ? nullptr : findChild<T*>(text(name));
}

// Creates every control as a child of the page or of one of its groups, so Qt's parent ownership
// deletes them with the view. Nothing is stored in members here: the object names are the only
// link to setTabOrder() and collectHandles(), so a name changed here must change there or in the
// tables too.
void RegistersView::build()
{
    QWidget* page = this;
    const RegistersSlots placed = registersSlots(m_registers);

    // Numeric edits on their captioned panels.
    for (std::size_t i = 0; i < placed.numeric.size(); ++i) {
        const model::RegisterRow& row = *placed.numeric[i];
        // The panel text comes from kNumericEdits when the row's editor is listed there; otherwise
        // the register's own name is shown.
        const auto listed = std::find_if(kNumericEdits.begin(), kNumericEdits.end(),
                                         [&](const NumericEditSpec& entry) { return entry.edit == row.editor; });
        const std::string_view caption = listed != kNumericEdits.end() ? listed->panelCaption : row.name;
        const int top = kPanelTop + static_cast<int>(i) * kPanelStep;
        // The suffix "Panel" keeps the label's object name apart from the edit's, which has the
        // bare editor name that the lookups use.
        QLabel* panel = makeLabel(page, std::string(row.editor) + "Panel", caption,
                                  QRect(QPoint(kPanelLeft, top), kPanelSize), sansSerifFont(12),
                                  Qt::AlignCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
        // A new block repaints the edit, not the page under it.
        repaintAlone(makeEdit(page, row.editor, "0",
                              QRect(QPoint(kPanelLeft + kPanelSize.width(), top), kNumericEditSize),
                              sansSerifFont(16, true)));
    }

    // Live values: " Aktualní ".
    QGroupBox* live = makeGroup(page, "GroupBox1", " Aktualní ", kLiveGroup, sansSerifFont(16));
    setBackground(live, colors::kLiveArea);
    const QFont liveFont = sansSerifFont(16);
    const QFont valueFont = sansSerifFont(16, true);
    // `edit` is the object name that collectHandles() looks up, while `caption` is only shown; the
    // two may differ.
    struct LiveRow {
        const char* caption;
        const char* edit;
        int top;
    };
    for (const LiveRow& row : {LiveRow{"Poloha", "Poloha", 20}, LiveRow{"Lambda", "Lambda", 51},
                               LiveRow{"TPS", "TPS", 82}}) {
        makeLabel(live, std::string(row.edit) + "Caption", row.caption, QRect(5, row.top, 58, 24), liveFont);
        QLineEdit* value = makeEdit(live, row.edit, "0", QRect(66, row.top, 56, 24), valueFont);
        value->setReadOnly(true);
        // A click still puts the cursor into the field, for instance to select and copy the value,
        // but Tab passes it by.
        value->setFocusPolicy(Qt::ClickFocus);
        repaintAlone(value);
    }
    makeLabel(live, "BohataChudaCaption", "bohatá/chudá", QRect(kLiveGaugeLeft, 30, kLiveGaugeWidth, 17),
              sansSerifFont(15), Qt::AlignHCenter | Qt::AlignBottom);
    auto* lambdaGauge = new Gauge(live);
    lambdaGauge->setObjectName(QStringLiteral("lambdaCG1"));
    lambdaGauge->setGeometry(kLiveGaugeLeft, 51, kLiveGaugeWidth, 22);
    lambdaGauge->setRange(0, 60);
    lambdaGauge->setFrameColor(colors::kLiveArea);
    // A green bar in a green frame on the green group has no edge of its own: outline it.
    lambdaGauge->setOutlineColor(colors::kBlack);
    auto* tpsGauge = new Gauge(live);
    tpsGauge->setObjectName(QStringLiteral("TPSCG"));
    tpsGauge->setGeometry(kLiveGaugeLeft, 82, kLiveGaugeWidth, 22);
    tpsGauge->setRange(0, 255);
    struct LiveMarker {
        const char* name;
        int top;
    };
    // Made after the two gauges, so the markers lie on top wherever they overlap a bar. All of
    // them start at the same x; only the heights differ.
    for (const LiveMarker& m : {LiveMarker{"HraniceLambdaL", 47}, LiveMarker{"TPS1L", 80},
                                LiveMarker{"TPS2L", 79}, LiveMarker{"TPS3L", 80}}) {
        auto* marker = new Marker(Marker::Shape::TriangleDown, colors::kBlue, live);
        marker->setObjectName(QString::fromLatin1(m.name));
        marker->setGeometry(kLiveMarkerStartLeft, m.top, kLiveMarkerWidth, kLiveMarkerHeight);
    }

    // Command buttons; their captions are the window's own until start-up sets them.
    for (const auto& desc : kCommandButtons) {
        // The table gives the grid cell: column 1, row 2 lands at x = 414 + 104 = 518, y = 10 + 2
        // * 27 = 64.
        makeButton(page, desc.button, desc.caption,
                   QRect(QPoint(kCommandLeft + desc.column * kCommandColumnStep,
                                kCommandTop + desc.row * kCommandRowStep),
                         kCommandSize),
                   sansSerifFont(12, true));
    }
    // Sits below three button rows, at y = 10 + 3 * 27 + 4 = 95, and spans both columns: 104 + 100
    // = 204 px.
    makeNotice(page, "Nacteni",
               QRect(kCommandLeft, kCommandTop + 3 * kCommandRowStep + 4, kCommandColumnStep + kCommandSize.width(), 18),
               arialFont(13, true));

    // Regime groups: the four rows of each come from the register table.
    for (std::size_t g = 0; g < kRegimeGroups.size(); ++g) {
        const auto& desc = kRegimeGroups[g];
        QGroupBox* group = makeGroup(
            page, desc.group, desc.caption,
            QRect(QPoint(kRegimeLeft + static_cast<int>(g) * kRegimeStep, kRegimeTop), kRegimeSize),
            arialFont(16, true));
        setBackground(group, colors::kRegimeNormal);
        keepColourToItself(group);
        const QFont sectionFont = arialFont(12, true);
        // Goes into the object names of the two section captions, whose text is the same in every
        // regime group.
        const std::string prefix(desc.prefix);
        // The box turns red and back with the load regime; its controls and captions stay as they
        // are (a new palette handed down would repaint each of them once more, on top of the box),
        // and the box draws its captions itself.
        const auto caption = [](QLabel* label) {
            keepOwnPalette(label);
            drawWithItsBox(label);
        };
        caption(makeLabel(group, prefix + "PositionCaption", kPositionSection,
                          QRect(4, kSectionTop[0], kRegimeSize.width() - 8, 16), sectionFont));
        caption(makeLabel(group, prefix + "SpeedCaption", kSpeedSection,
                          QRect(4, kSectionTop[1], kRegimeSize.width() - 8, 16), sectionFont));
        for (int r = 0; r < kRegimeRows; ++r) {
            // The row index picks the register, its label and its position together. An empty slot
            // is skipped without moving the rows below it, so a given kind of limit stays at the
            // same height in every group.
            const model::RegisterRow* row = placed.regime[g][static_cast<std::size_t>(r)];
            if (!row)
                continue;
            const int top = kRowTop[r];
            caption(makeLabel(group, std::string(row->editor) + "Caption",
                              kRegimeRowLabels[static_cast<std::size_t>(r)], kRowLabel.translated(0, top),
                              arialFont(13, true)));
            ui::RegisterSpin* spin = makeSpin(group, row->editor, kRowSpin.translated(0, top), spinFont());
            keepOwnPalette(spin);
            // A new block repaints the editor, not the box under it.
            repaintAlone(spin);
            // A register without a button name gets an editor alone, and the handle for its button
            // is then nullptr.
            if (!row->button.empty()) {
                QPushButton* zapisz = makeButton(group, row->button, "zapisz", kRowButton.translated(0, top), zapiszFont());
                keepOwnPalette(zapisz);
                drawWithItsBox(zapisz);
            }
        }
    }

    // TPS threshold groups: made after the regime groups so that they lie on top of them.
    for (std::size_t t = 0; t < kTpsGroups.size(); ++t) {
        const auto& desc = kTpsGroups[t];
        QGroupBox* group = makeGroup(page, desc.group, desc.caption, QRect(QPoint(kTpsLeft[t], kTpsTop), kTpsSize),
                                     arialFont(15, true));
        setBackground(group, colors::kThreshold);
        const model::RegisterRow* row = placed.tps[t];
        // Without a register the group remains as an empty coloured box with its caption.
        if (!row)
            continue;
        const std::string editor(row->editor);
        // The two arrows flank the editor and point to the regime groups on either side, whose
        // boundary this threshold group covers.
        auto* left = new Marker(Marker::Shape::ArrowLeft, colors::kBlack, group);
        left->setObjectName(text(editor + "LeftArrow"));
        left->setGeometry(8, 24, 20, 20);
        repaintAlone(makeSpin(group, row->editor, QRect(32, 19, 64, 30), spinFont()));
        auto* right = new Marker(Marker::Shape::ArrowRight, colors::kBlack, group);
        right->setObjectName(text(editor + "RightArrow"));
        right->setGeometry(100, 24, 20, 20);
        if (!row->button.empty())
            makeButton(group, row->button, "zapisz", QRect(130, 19, 50, 30), zapiszFont());
    }

    // Status groups, one a status row.
    int status = 0;
    for (const model::RegisterRow& row : m_registers) {
        // `status` counts the groups made, not the table rows, so rows skipped here leave no gap.
        // The second group stands at x = 6 + 208 = 214.
        if (row.role != model::Role::Status || row.editor.empty())
            continue;
        QGroupBox* group = makeGroup(page, statusGroupName(row), "",
                                     QRect(QPoint(kStatusLeft + status * kStatusStep, kStatusTop), kStatusSize),
                                     arialFont(21, true));
        setBackground(group, colors::kRegimeNormal);
        makeLabel(group, std::string(row.editor) + "Caption", row.name, QRect(8, 4, 76, 28), arialFont(21, true));
        repaintAlone(makeLabel(group, row.editor, "00000000", QRect(88, 4, 100, 28), arialFont(21, true)));
        ++status;
    }
}

// Collects the controls in the wanted order, then links neighbours. The order is numeric edits,
// TPS thresholds, regime groups, command buttons, which differs from the creation order that Qt
// would otherwise follow.
void RegistersView::setTabOrder()
{
    const RegistersSlots placed = registersSlots(m_registers);
    std::vector<QWidget*> chain;
    // Missing controls are dropped before linking, so the chain closes over the gap instead of
    // breaking there.
    const auto add = [&](QWidget* w) {
        if (w)
            chain.push_back(w);
    };
    // Each editor is followed directly by its own button, so Tab goes from a changed value to its
    // "zapisz".
    const auto addEditor = [&](const model::RegisterRow* row) {
        if (!row)
            return;
        add(named<ui::RegisterSpin>(row->editor));
        if (!row->button.empty())
            add(named<QPushButton>(row->button));
    };
    for (const model::RegisterRow* row : placed.numeric)
        add(named<QLineEdit>(row->editor));
    for (const model::RegisterRow* row : placed.tps)
        addEditor(row);
    for (const auto& group : placed.regime)
        for (const model::RegisterRow* row : group)
            addEditor(row);
    for (std::string_view name : kCommandButtonFocusOrder)
        add(named<QPushButton>(name));
    // Starting at 1 makes a chain of no or one control do nothing. The call is qualified because
    // this class's own setTabOrder() hides the static one of QWidget.
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Turns the object names into typed pointers once, so that the accessors need no further searches.
// The pointers do not own the widgets and are valid only while those exist.
void RegistersView::collectHandles()
{
    // m_editors keeps the order of editorTable(). The fields that do not apply to an entry's kind
    // stay nullptr, so a user of editors() has to check `edit` or `spin` first.
    for (const EditorSpec& entry : editorTable(m_registers)) {
        Editor e;
        e.entry = entry;
        if (entry.kind == EditorKind::Numeric) {
            e.edit = named<QLineEdit>(entry.name);
        } else {
            e.spin = named<ui::RegisterSpin>(entry.name);
            e.button = named<QPushButton>(entry.button);
            e.partner = named<ui::RegisterSpin>(entry.partner);
        }
        // Looked up as a plain QWidget, since Enter may lead to a control of any type.
        e.enterTarget = named<QWidget>(entry.enterFocus);
        m_editors.push_back(e);
    }

    m_live.lambda = named<QLineEdit>("Lambda");
    m_live.tps = named<QLineEdit>("TPS");
    m_live.position = named<QLineEdit>("Poloha");
    m_live.lambdaBar = named<Gauge>("lambdaCG1");
    m_live.tpsBar = named<Gauge>("TPSCG");
    m_live.lambdaMarker = named<Marker>("HraniceLambdaL");
    m_live.tpsMarkers = {named<Marker>("TPS1L"), named<Marker>("TPS2L"), named<Marker>("TPS3L")};

    for (std::size_t g = 0; g < kRegimeGroups.size(); ++g)
        m_regimeGroups[g] = named<QGroupBox>(kRegimeGroups[g].group);
    // The same condition as in build(), so the map holds just the rows that were given a label
    // there. If two rows shared a number, emplace() would keep the first.
    for (const model::RegisterRow& row : m_registers)
        if (row.role == model::Role::Status && !row.editor.empty())
            m_statusLabels.emplace(row.number, named<QLabel>(row.editor));
    // The position in kCommandButtons becomes the index in m_commands, and the accessors rely on
    // it: entry 0 is returned by sendButton(), entry 5 by loadFromEepromButton(). Reordering the
    // table would silently swap commands, and it must not grow beyond the six places of the array.
    for (std::size_t c = 0; c < kCommandButtons.size(); ++c)
        m_commands[c] = named<QPushButton>(kCommandButtons[c].button);
    m_notice = named<QLabel>("Nacteni");
}

QLabel* RegistersView::statusLabel(int registerNumber) const
{
    // find() rather than operator[], which would insert an empty entry for an unknown number and
    // cannot be used in a const method.
    const auto found = m_statusLabels.find(registerNumber);
    return found != m_statusLabels.end() ? found->second : nullptr;
}

}  // namespace vorn::pages
