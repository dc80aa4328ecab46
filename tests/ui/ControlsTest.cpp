// Every control of the window is there under its name, of its kind, with its caption, on its page.
// Names and captions are written out here on purpose: a test that read them from the layout
// tables could not notice a wrong table.

#include "WindowFixture.h"

#include "ui/FileListBox.h"
#include "ui/Gauge.h"
#include "ui/Marker.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "ui/RegisterSpin.h"
#include <QTabWidget>

namespace vorn::ui::testing {
namespace {

// Checks that the window holds the controls it should and that they start in the right state. One
// large table gives each control's name, kind, caption and page; the kind picks both the typed
// lookup and the way the caption is read, and the lookup must succeed before the caption is read.
// The later tests look at states the table does not hold: the order of the pages, what is hidden,
// disabled or read-only at start-up, and the ranges of editors and gauges. They use the fixture's
// window and find controls by object name, so a renamed control fails here.
enum class Kind { Edit, Spin, Button, Label, Radio, Group, Gauge, Marker, List };

// One expected control. A null text means that no caption is compared, while an empty one is
// compared and must be empty, as for EmText and EmHex. The page counts from 1, unlike the tab
// widget's index.
struct ControlRow {
    const char* name;
    Kind kind;
    const char* text;  // caption, text or title; nullptr where the control has none
    int page;          // 1..5
};

// clang-format off
const ControlRow kControls[] = {
    // Page 1, "Nastawienia": numeric edits on captioned panels.
    {"HraNapLambda", Kind::Edit, "0", 1}, {"CasIgnLambdy", Kind::Edit, "0", 1}, {"VychPolMotoru", Kind::Edit, "0", 1},
    {"HraNapLambdaPanel", Kind::Label, "granica lambdy", 1},
    {"CasIgnLambdyPanel", Kind::Label, "czas ignor lambgy", 1},
    {"VychPolMotoruPanel", Kind::Label, "pozycja wyjśćiowa", 1},
    // Live values.
    {"GroupBox1", Kind::Group, " Aktualní ", 1},
    {"PolohaCaption", Kind::Label, "Poloha", 1}, {"Poloha", Kind::Edit, "0", 1},
    {"LambdaCaption", Kind::Label, "Lambda", 1}, {"Lambda", Kind::Edit, "0", 1},
    {"TPSCaption", Kind::Label, "TPS", 1}, {"TPS", Kind::Edit, "0", 1},
    {"BohataChudaCaption", Kind::Label, "bohatá/chudá", 1},
    {"lambdaCG1", Kind::Gauge, nullptr, 1}, {"TPSCG", Kind::Gauge, nullptr, 1},
    {"HraniceLambdaL", Kind::Marker, nullptr, 1}, {"TPS1L", Kind::Marker, nullptr, 1},
    {"TPS2L", Kind::Marker, nullptr, 1}, {"TPS3L", Kind::Marker, nullptr, 1},
    // Command buttons with the window's own captions.
    {"Button1", Kind::Button, "Odešli do ŘJ", 1}, {"Button2", Kind::Button, "Načti z ŘJ", 1},
    {"Button3", Kind::Button, "Konec", 1}, {"Button4", Kind::Button, "RAM->EEPROM", 1},
    {"Button5", Kind::Button, "Tovární reset", 1}, {"Button6", Kind::Button, "EEPROM -> RAM", 1},
    {"Nacteni", Kind::Label, "dane naczytane", 1},
    // Regime groups.
    {"GroupBox2", Kind::Group, "bieg jałowy", 1}, {"GroupBox10", Kind::Group, "małe obciążenie", 1},
    {"GroupBox11", Kind::Group, "duże obciążenie", 1}, {"GroupBox12", Kind::Group, "maxymalne", 1},
    {"VolDorMax", Kind::Spin, "0", 1}, {"VolDorMin", Kind::Spin, "0", 1},
    {"VolRychMax", Kind::Spin, "0", 1}, {"VolRychMin", Kind::Spin, "0", 1},
    {"MalyDorMax", Kind::Spin, "0", 1}, {"MalyDorMin", Kind::Spin, "0", 1},
    {"MalyRychMax", Kind::Spin, "0", 1}, {"MalyRychMin", Kind::Spin, "0", 1},
    {"VelkyDorMax", Kind::Spin, "0", 1}, {"VelkyDorMin", Kind::Spin, "0", 1},
    {"VelkyRychMax", Kind::Spin, "0", 1}, {"VelkyRychMin", Kind::Spin, "0", 1},
    {"MaxDorMax", Kind::Spin, "0", 1}, {"MaxDorMin", Kind::Spin, "0", 1},
    {"MaxRychMax", Kind::Spin, "0", 1}, {"MaxRychMin", Kind::Spin, "0", 1},
    {"Button7", Kind::Button, "zapisz", 1}, {"Button8", Kind::Button, "zapisz", 1},
    {"Button9", Kind::Button, "zapisz", 1}, {"Button10", Kind::Button, "zapisz", 1},
    {"Button11", Kind::Button, "zapisz", 1}, {"Button12", Kind::Button, "zapisz", 1},
    {"Button13", Kind::Button, "zapisz", 1}, {"Button14", Kind::Button, "zapisz", 1},
    {"Button15", Kind::Button, "zapisz", 1}, {"Button16", Kind::Button, "zapisz", 1},
    {"Button17", Kind::Button, "zapisz", 1}, {"Button18", Kind::Button, "zapisz", 1},
    {"Button19", Kind::Button, "zapisz", 1}, {"Button20", Kind::Button, "zapisz", 1},
    {"Button21", Kind::Button, "zapisz", 1}, {"Button22", Kind::Button, "zapisz", 1},
    {"VolPositionCaption", Kind::Label, "pozycia silnika krok.", 1},
    {"MaxSpeedCaption", Kind::Label, "szybkość silnika krok.", 1},
    {"VolDorMaxCaption", Kind::Label, "MAX", 1}, {"VolDorMinCaption", Kind::Label, "MIN", 1},
    {"MaxRychMaxCaption", Kind::Label, "góra", 1}, {"MaxRychMinCaption", Kind::Label, "dół", 1},
    // TPS threshold groups.
    {"GroupBox6", Kind::Group, "1 granica TPSu", 1}, {"GroupBox7", Kind::Group, "2 garnica TPSu", 1},
    {"GroupBox8", Kind::Group, "3 granica TPSu", 1},
    {"TPSVol", Kind::Spin, "0", 1}, {"TPSMaly", Kind::Spin, "0", 1}, {"TPSVelky", Kind::Spin, "0", 1},
    {"Button29", Kind::Button, "zapisz", 1}, {"Button30", Kind::Button, "zapisz", 1},
    {"Button31", Kind::Button, "zapisz", 1},
    {"TPSVolLeftArrow", Kind::Marker, nullptr, 1}, {"TPSVelkyRightArrow", Kind::Marker, nullptr, 1},
    // Status groups.
    {"STAVJCaption", Kind::Label, "STAVJ", 1}, {"STAVJ", Kind::Label, "00000000", 1},
    {"TPSSTCaption", Kind::Label, "TPSST", 1}, {"TPSST", Kind::Label, "00000000", 1},
    {"LAMSTCaption", Kind::Label, "LAMST", 1}, {"LAMST", Kind::Label, "00000000", 1},

    // Page 2, "odczyt ".
    {"L2Caption", Kind::Label, "Lambda", 2}, {"L2", Kind::Label, "0", 2}, {"NapetiL", Kind::Label, "0V", 2},
    {"L3Caption", Kind::Label, "TPS", 2}, {"L3", Kind::Label, "0", 2}, {"NapetiT", Kind::Label, "0V", 2},
    {"L4Caption", Kind::Label, "Position", 2}, {"L4", Kind::Label, "0", 2},
    {"LaAnalog", Kind::Gauge, nullptr, 2}, {"TPSAnalog", Kind::Gauge, nullptr, 2},
    {"PolohaAnalog", Kind::Gauge, nullptr, 2},
    {"HraniceLambda", Kind::Marker, nullptr, 2}, {"TPS1", Kind::Marker, nullptr, 2},
    {"TPS2", Kind::Marker, nullptr, 2}, {"TPS3", Kind::Marker, nullptr, 2},
    {"PolohaMax", Kind::Marker, nullptr, 2}, {"PolohaMin", Kind::Marker, nullptr, 2},

    // Page 3, "Servis".
    {"Button24", Kind::Button, "wprowadź do databazy", 3}, {"Button23", Kind::Button, "czytaj z databazy", 3},
    {"FLB", Kind::List, nullptr, 3}, {"Edit1", Kind::Edit, "*.cfg", 3},

    // Page 4, "Lambda / TPS status".
    {"GroupBox13", Kind::Group, "typ emulacji lambdy", 4},
    {"R00", Kind::Radio, "odcienta", 4}, {"R10", Kind::Radio, "równoległa", 4},
    {"R01", Kind::Radio, "stała", 4}, {"R11", Kind::Radio, "zmienna", 4},
    {"Prom29", Kind::Edit, "0", 4}, {"Prom30", Kind::Edit, "0", 4},
    {"Prom31", Kind::Edit, "0", 4}, {"Prom32", Kind::Edit, "0", 4},
    {"Label34", Kind::Label, "Hranice  Min 1", 4}, {"Label35", Kind::Label, "Hranice Max 1", 4},
    {"Label36", Kind::Label, "Hranice  Min 2", 4}, {"Label37", Kind::Label, "Hranice Max 2", 4},
    {"Button25", Kind::Button, "zapisz", 4}, {"Button26", Kind::Button, "powróć", 4},
    {"Button35", Kind::Button, "RAM->EEPROM", 4},
    {"GroupBox9", Kind::Group, "typ sondy lambda", 4},
    {"Typ1", Kind::Radio, "0 - 1.2 V", 4}, {"Typ5", Kind::Radio, "0 - 5 V", 4},
    {"GroupBox14", Kind::Group, "lambda", 4},
    {"TypNorm", Kind::Radio, "normalna  1V = bogata", 4}, {"TypOpak", Kind::Radio, "odwrotna  1V = uboga", 4},
    {"GroupBox15", Kind::Group, "TPS ", 4},
    {"Stoupajici", Kind::Radio, "wzrastająncy", 4}, {"Klesajici", Kind::Radio, "malejąoncy", 4},
    {"GroupBox16", Kind::Group, "odczyt zachowania lambdy", 4},
    {"Button27", Kind::Button, "bieg jałowy", 4}, {"Button32", Kind::Button, "obciążenie", 4},
    {"EmText", Kind::Label, "", 4}, {"EmHex", Kind::Label, "", 4},
    {"Nacteni1", Kind::Label, "dane naczytane", 4},

    // Page 5, "On board diagnostics".
    {"VJednotkyCaption", Kind::Label, "versia", 5}, {"VJednotky", Kind::Edit, "0", 5},
    {"CSerieCaption", Kind::Label, "model", 5}, {"CSerie", Kind::Edit, "0", 5},
    {"RVyrobyCaption", Kind::Label, "rok produkcji", 5}, {"RVyroby", Kind::Edit, "0", 5},
    {"PCelkemCaption", Kind::Label, "praca całkovita", 5}, {"PCelkem", Kind::Edit, "0", 5},
    {"PLPGCaption", Kind::Label, "praca na gazie", 5}, {"PLPG", Kind::Edit, "0", 5},
    {"STachoCaption", Kind::Label, "przebieg", 5}, {"STacho", Kind::Edit, "0", 5},
    {"ServisCaption", Kind::Label, "ostatni servis", 5}, {"Servis", Kind::Edit, "0", 5},
    {"CServisuCaption", Kind::Label, "numer servisu", 5}, {"CServisu", Kind::Edit, "0", 5},
    {"GroupBox17", Kind::Group, "błendy w czasie eksplatacji ", 5},
    {"DiagRichGroup", Kind::Group, "bogata", 5}, {"DiagLeanGroup", Kind::Group, "uboga", 5},
    {"CVBCaption", Kind::Label, "bieg jałowy", 5}, {"CMBCaption", Kind::Label, "małe obciążenie", 5},
    {"CVEBCaption", Kind::Label, "duże obciążenie", 5}, {"CMABCaption", Kind::Label, "maxymalne obciążenie", 5},
    {"CVB", Kind::Edit, "0", 5}, {"CMB", Kind::Edit, "0", 5}, {"CVEB", Kind::Edit, "0", 5}, {"CMAB", Kind::Edit, "0", 5},
    {"CVC", Kind::Edit, "0", 5}, {"CMC", Kind::Edit, "0", 5}, {"CVEC", Kind::Edit, "0", 5}, {"CMAC", Kind::Edit, "0", 5},
    {"NacteniDiag", Kind::Label, "dane naczytane", 5},
    {"Button33", Kind::Button, "kasowanie błędów", 5}, {"Button28", Kind::Button, "odczytanie ", 5},
    {"Button34", Kind::Button, "zapis servisu", 5},
};
// clang-format on

QString shownText(QWidget* widget, Kind kind)
{
    // The casts are unchecked: the caller must first have found the widget through findOfKind with
    // the same kind. A wrong pairing would be undefined behaviour, not a failed test.
    switch (kind) {
    case Kind::Edit: return static_cast<QLineEdit*>(widget)->text();
    // The text as the editor shows it, not the number, so it can be compared with the table's "0"
    // like any other caption.
    case Kind::Spin: return static_cast<ui::RegisterSpin*>(widget)->text();
    case Kind::Button: return static_cast<QPushButton*>(widget)->text();
    case Kind::Label: return static_cast<QLabel*>(widget)->text();
    case Kind::Radio: return static_cast<QRadioButton*>(widget)->text();
    // A group box keeps its caption as a title and has no text().
    case Kind::Group: return static_cast<QGroupBox*>(widget)->title();
    // Gauges, markers and the list have no caption. Their rows carry a null text, so the test does
    // not come here for them.
    default: return {};
    }
}

QWidget* findOfKind(const MainWindow& window, const QString& name, Kind kind)
{
    // Turns the kind from the table into the C++ type the window is asked for. There is no
    // default, so that a compiler can warn when a new kind is added without a case; shownText has
    // a default and would give no such hint.
    switch (kind) {
    case Kind::Edit: return window.control<QLineEdit>(name);
    case Kind::Spin: return window.control<ui::RegisterSpin>(name);
    case Kind::Button: return window.control<QPushButton>(name);
    case Kind::Label: return window.control<QLabel>(name);
    case Kind::Radio: return window.control<QRadioButton>(name);
    case Kind::Group: return window.control<QGroupBox>(name);
    case Kind::Gauge: return window.control<Gauge>(name);
    case Kind::Marker: return window.control<Marker>(name);
    case Kind::List: return window.control<FileListBox>(name);
    }
    // Reached only with a value outside the enumeration; the test would report it as a control of
    // the wrong kind.
    return nullptr;
}

TEST_F(WindowTest, EveryControlExistsOnItsPageWithItsKindAndCaption)
{
    // The ASSERT checks in the loop end the whole test at the first row that fails them, and the
    // trace tells which row it was. The EXPECT checks let the loop go on, so several wrong
    // captions show in one run.
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        const QString name = QString::fromLatin1(row.name);
        // The count takes in the whole tree below the window. Two controls of one name would make
        // lookups by name depend on the order of creation, since findChild returns a single match.
        ASSERT_EQ(window->findChildren<QWidget*>(name).size(), 1) << "one control of that name";
        QWidget* widget = findOfKind(*window, name, row.kind);
        // Must stop here on null, because the caption and page checks below use the widget.
        ASSERT_NE(widget, nullptr) << "of the expected kind";
        if (row.text) {
            // Captions hold Polish and Czech letters in UTF-8, where "ó" takes two bytes; read as
            // Latin-1 it would become two wrong characters. The names are plain ASCII, so Latin-1
            // will do for them.
            EXPECT_EQ(shownText(widget, row.kind), QString::fromUtf8(row.text));
        }
        // Page 3 in the table is index 2 in the tab widget: FLB must lie on the page called
        // TabSheet3.
        QWidget* page = window->PageControl1()->widget(row.page - 1);
        // Any depth counts, so a control inside a group box still belongs to the page that holds
        // the group.
        EXPECT_TRUE(page->isAncestorOf(widget));
    }
}

TEST_F(WindowTest, PagesComeInOrderWithTheirNamesAndCaptions)
{
    // Object name and caption in tab order. The numbers in the names are not positions: there is
    // no TabSheet5, so TabSheet6 stands fifth, at index 4. Spaces count as well, such as the one
    // that ends "odczyt ".
    const std::pair<const char*, const char*> pages[] = {
        {"TabSheet1", "Nastawienia"}, {"TabSheet2", "odczyt "}, {"TabSheet3", "Servis"},
        {"TabSheet4", "Lambda / TPS status"}, {"TabSheet6", "On board diagnostics"}, {"TabSheet7", "Porovnání"},
        {"TabSheet8", "Graf"}, {"TabSheet9", "Kalibrace"}};
    QTabWidget* tabs = window->PageControl1();
    ASSERT_EQ(tabs->objectName(), QStringLiteral("PageControl1"));
    // Must hold before the loop, which uses the tab's index for the table too; a ninth tab would
    // read past the end of the table.
    ASSERT_EQ(tabs->count(), static_cast<int>(std::size(pages)));
    for (int i = 0; i < tabs->count(); ++i) {
        EXPECT_EQ(tabs->widget(i)->objectName(), QString::fromLatin1(pages[i].first));
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(pages[i].second));
    }
    // Read before anything has switched pages in this test, so it shows the page chosen when the
    // window was built.
    EXPECT_EQ(tabs->currentIndex(), 0) << "the first page shows at start-up";
    EXPECT_EQ(window->objectName(), QStringLiteral("Form2"));
}

TEST_F(WindowTest, StartsWithNoticesHiddenLimitsDisabledAndNoRadioChosen)
{
    // isHidden() is true only for a widget hidden itself. isVisible() would be no use here:
    // Nacteni1 and NacteniDiag lie on pages that are not in front and would count as not visible
    // even if nobody had hidden them.
    for (const char* notice : {"Nacteni", "Nacteni1", "NacteniDiag"})
        EXPECT_TRUE(window->label(notice)->isHidden()) << notice;
    // Hidden, yet present with the text "*.cfg", which the table above expects of it.
    EXPECT_TRUE(window->edit("Edit1")->isHidden());
    // The four limit fields on the fourth page start disabled, so they take no input until
    // something enables them.
    for (const char* limit : {"Prom29", "Prom30", "Prom31", "Prom32"})
        EXPECT_FALSE(window->edit(limit)->isEnabled()) << limit;
    // Takes all radio buttons of the window, also those not named in the table. A button chosen at
    // the start would look like a setting although nothing has been chosen yet.
    for (QRadioButton* radio : window->findChildren<QRadioButton*>())
        EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
    // Read-only and not disabled: the value cannot be typed over, but its text can still be
    // selected and copied.
    for (const char* live : {"Poloha", "Lambda", "TPS"})
        EXPECT_TRUE(window->edit(live)->isReadOnly()) << live;
}

TEST_F(WindowTest, DiagnosticValuesAreReadOnlyOnGreyExceptTheMileage)
{
    // All edits the table lists for page 5 except STacho: seven facts about the unit and eight
    // fault fields. A new read-only field on that page has to be added here by hand.
    const char* values[] = {"VJednotky", "CSerie", "RVyroby", "PCelkem", "PLPG", "Servis", "CServisu",
                            "CVB", "CMB", "CVEB", "CMAB", "CVC", "CMC", "CVEC", "CMAC"};
    for (const char* name : values) {
        QLineEdit* value = window->edit(name);
        EXPECT_TRUE(value->isReadOnly()) << name;
        // Base is the palette role a line edit fills its field with, so this is the grey behind
        // the number.
        EXPECT_EQ(value->palette().color(QPalette::Base), QColor(180, 180, 180)) << name;
    }
    // The mileage is the one value on this page that can be typed in, and its ordinary background
    // sets it apart from the grey ones.
    QLineEdit* mileage = window->edit("STacho");
    EXPECT_FALSE(mileage->isReadOnly());
    // Compared with the application's palette instead of a fixed white, so the check holds
    // whatever colours the application runs with.
    EXPECT_EQ(mileage->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST_F(WindowTest, EverySpinEditorRunsFromZeroTo255InStepsOfOne)
{
    // The register editors; the calibration page's own settings (shares, margin) have their ranges.
    const QList<ui::RegisterSpin*> spins = window->page(Page::Registers)->findChildren<ui::RegisterSpin*>();
    // Four regime groups with four editors each, plus three TPS thresholds: 4 * 4 + 3 = 19. The
    // count also guards the loop, which would pass without checking anything if the search found
    // no editors.
    EXPECT_EQ(spins.size(), 19);
    for (ui::RegisterSpin* spin : spins) {
        SCOPED_TRACE(spin->objectName().toStdString());
        // Together the two limits are the range of one unsigned byte, so a value from the editor
        // fits into one without being cut.
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), 255);
        EXPECT_EQ(spin->singleStep(), 1);
        // The starting value, before anything has been read into the editors.
        EXPECT_EQ(spin->value(), 0);
    }
}

TEST_F(WindowTest, GaugesHaveTheirRangesAndBlueBars)
{
    // Gauges that show the same quantity on different pages must share a range, or the same
    // reading would fill them differently: a lambda of 30 fills half of both lambdaCG1 and
    // LaAnalog, whose maximum is 60. The TPS pair and PolohaAnalog run to 255.
    const std::pair<const char*, int> gauges[] = {
        {"lambdaCG1", 60}, {"TPSCG", 255}, {"LaAnalog", 60}, {"TPSAnalog", 255}, {"PolohaAnalog", 255}};
    for (const auto& [name, maximum] : gauges) {
        Gauge* gauge = window->gauge(name);
        EXPECT_EQ(gauge->minimum(), 0) << name;
        EXPECT_EQ(gauge->maximum(), maximum) << name;
        // An empty bar at the start, in line with the "0" that the live fields show.
        EXPECT_EQ(gauge->value(), 0) << name;
        EXPECT_EQ(gauge->barColor(), QColor(0, 0, 255)) << name;
    }
}

}  // namespace
}  // namespace vorn::ui::testing
