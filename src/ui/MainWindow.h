#pragma once
// The tool's one window (object name "Form2"): the tab control PageControl1 that holds the pages,
// the hidden menu with its three shortcuts, the status bar of the link, the file dialogs' options
// and the dialog seam. The pages themselves are built by their views (pages/) and added here; the
// window holds no behaviour of its own beyond showing a page for a menu shortcut.

#include "ui/Gauge.h"
#include "ui/LayoutTables.h"
#include "ui/LinkStatusBar.h"
#include "ui/Marker.h"
#include "ui/RegisterSpin.h"
#include "ui/UserDialogs.h"

#include <QAnyStringView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <memory>

class QAction;
class QMenuBar;
class QTabWidget;

namespace vorn::ui {

class QtUserDialogs;

inline const QString kTitlePrefix = QStringLiteral("Tester VornSim 2.0   --> ");

// The window title is the prefix, one blank and the current configuration file.
[[nodiscard]] inline QString windowTitle(const QString& currentConfigFile)
{
    return kTitlePrefix + QLatin1Char(' ') + currentConfigFile;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The client area the pages fill; the status bar lies below it.
    static constexpr int kClientWidth = 632;
    static constexpr int kClientHeight = 451;

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Puts a page's view in its place among the tabs, under the page's object name and caption.
    void addPage(Page which, QWidget* view);

    // Any control by its object name; nullptr when there is none of that name and type. For the
    // tests and the window's own set-up; the controllers get typed handles from their views.
    template <typename T>
    [[nodiscard]] T* control(QAnyStringView name) const
    {
        return findChild<T*>(name.toString());
    }
    [[nodiscard]] QLineEdit* edit(QAnyStringView name) const { return control<QLineEdit>(name); }
    [[nodiscard]] RegisterSpin* spin(QAnyStringView name) const { return control<RegisterSpin>(name); }
    [[nodiscard]] QPushButton* button(QAnyStringView name) const { return control<QPushButton>(name); }
    [[nodiscard]] QLabel* label(QAnyStringView name) const { return control<QLabel>(name); }
    [[nodiscard]] QRadioButton* radio(QAnyStringView name) const { return control<QRadioButton>(name); }
    [[nodiscard]] QGroupBox* group(QAnyStringView name) const { return control<QGroupBox>(name); }
    [[nodiscard]] Gauge* gauge(QAnyStringView name) const { return control<Gauge>(name); }
    [[nodiscard]] Marker* marker(QAnyStringView name) const { return control<Marker>(name); }
    [[nodiscard]] QTabWidget* PageControl1() const { return m_pages; }
    // The page's view; nullptr until it has been added.
    [[nodiscard]] QWidget* page(Page which) const;

    // Makes a page the active one without raising pageChangedByUser().
    void showPage(Page which);
    // Shows the window, not minimised, in front of the others (a second copy asked for it).
    void bringToFront();
    [[nodiscard]] Page currentPage() const;

    // The hidden menu: its items show nowhere, but their shortcuts act while the window is active,
    // even with the focus in an edit. LADENI1 (Ctrl+L), Aktualni (Ctrl+A) and Uloz (Ctrl+S) finish
    // the value being typed and show their page before any other handler connected to them runs.
    [[nodiscard]] QMenuBar* MainMenu1() const { return m_menuBar; }
    [[nodiscard]] QAction* LADENI1() const { return m_ladeni; }
    [[nodiscard]] QAction* Aktualni() const { return m_aktualni; }
    [[nodiscard]] QAction* Uloz() const { return m_uloz; }

    // The save and open dialogs of the configuration files, as the store shows them.
    [[nodiscard]] FileDialogOptions& SD1() { return m_saveDialog; }
    [[nodiscard]] FileDialogOptions& OD1() { return m_openDialog; }

    [[nodiscard]] LinkStatusBar* linkStatus() const { return m_status; }

    // The captions of the command buttons 1..N (from the settings file), wherever their pages put
    // them.
    void setButtonCaption(int number, const QString& caption);

    // Message boxes, file dialogs and the beep, owned by this window; a test puts its own in place
    // with setDialogs() (not owned; nullptr returns to the window's own).
    [[nodiscard]] UserDialogs& dialogs();
    void setDialogs(UserDialogs* dialogs) { m_dialogOverride = dialogs; }

    // Whether the window's first frame has been put on the screen.
    [[nodiscard]] bool firstFrameShown() const { return m_firstFrameShown; }

signals:
    // The technician picked another page (by mouse or keyboard); index of the new page.
    void pageChangedByUser(int index);
    // Once, after the window's first frame has been drawn and put on the screen: what start-up
    // can leave until then waits for this.
    void firstFrame();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    void buildDialogs();
    // Finishes the value being typed in the focused editor, as leaving it would.
    void finishTyping();

    QTabWidget* m_pages = nullptr;
    std::array<QWidget*, kPageCount> m_pageViews{};
    QMenuBar* m_menuBar = nullptr;
    QAction* m_ladeni = nullptr;
    QAction* m_aktualni = nullptr;
    QAction* m_uloz = nullptr;
    LinkStatusBar* m_status = nullptr;
    FileDialogOptions m_saveDialog;
    FileDialogOptions m_openDialog;
    std::unique_ptr<QtUserDialogs> m_dialogs;
    UserDialogs* m_dialogOverride = nullptr;
    bool m_pageSetByCode = false;
    bool m_centred = false;
    bool m_firstFrameShown = false;
};

}  // namespace vorn::ui
