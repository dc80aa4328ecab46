#pragma once
// The tool's one window: five pages in PageControl1, every control under the object name the rest
// of the tool uses, the hidden menu with its three shortcuts, the status bar of the link, and the
// dialog seam. The window holds no behaviour of its own beyond showing a page for a menu shortcut;
// the controllers find the controls here and wire their handlers.

#include "ui/FileListBox.h"
#include "ui/Gauge.h"
#include "ui/LayoutTables.h"
#include "ui/LinkStatusBar.h"
#include "ui/Marker.h"
#include "ui/UserDialogs.h"
#include "model/Registers.h"

#include <QAnyStringView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

class QAction;
class QMenuBar;
class QTabWidget;

namespace vorn::ui {

class QtUserDialogs;

class TForm2 : public QMainWindow {
    Q_OBJECT
public:
    // The client area the pages fill; the status bar lies below it.
    static constexpr int kClientWidth = 632;
    static constexpr int kClientHeight = 451;

    explicit TForm2(QWidget* parent = nullptr);
    // The settings page's editors and "zapisz" buttons come from this register table (which must
    // outlive the window); the controllers wire them from the same table.
    explicit TForm2(model::RegisterTable registers, QWidget* parent = nullptr);
    [[nodiscard]] model::RegisterTable registers() const { return m_registers; }
    ~TForm2() override;

    // Any control by its object name; nullptr when there is none of that name and type.
    template <typename T>
    [[nodiscard]] T* control(QAnyStringView name) const
    {
        return findChild<T*>(name.toString());
    }
    [[nodiscard]] QLineEdit* edit(QAnyStringView name) const { return control<QLineEdit>(name); }
    [[nodiscard]] QSpinBox* spin(QAnyStringView name) const { return control<QSpinBox>(name); }
    [[nodiscard]] QPushButton* button(QAnyStringView name) const { return control<QPushButton>(name); }
    [[nodiscard]] QLabel* label(QAnyStringView name) const { return control<QLabel>(name); }
    [[nodiscard]] QRadioButton* radio(QAnyStringView name) const { return control<QRadioButton>(name); }
    [[nodiscard]] QGroupBox* group(QAnyStringView name) const { return control<QGroupBox>(name); }
    [[nodiscard]] Gauge* gauge(QAnyStringView name) const { return control<Gauge>(name); }
    [[nodiscard]] Marker* marker(QAnyStringView name) const { return control<Marker>(name); }
    [[nodiscard]] FileListBox* FLB() const { return m_fileList; }
    [[nodiscard]] QTabWidget* PageControl1() const { return m_pages; }
    [[nodiscard]] QWidget* page(Page which) const;

    // Makes a page the active one without raising pageChangedByUser().
    void showPage(Page which);
    [[nodiscard]] Page currentPage() const;

    // The hidden menu: its items show nowhere, but their shortcuts act while the window is active,
    // even with the focus in an edit. LADENI1 (Ctrl+L), Aktualni (Ctrl+A) and Uloz (Ctrl+S) show
    // their page before any other handler connected to them runs.
    [[nodiscard]] QMenuBar* MainMenu1() const { return m_menuBar; }
    [[nodiscard]] QAction* LADENI1() const { return m_ladeni; }
    [[nodiscard]] QAction* Aktualni() const { return m_aktualni; }
    [[nodiscard]] QAction* Uloz() const { return m_uloz; }

    // The save and open dialogs of the configuration files, as the store shows them.
    [[nodiscard]] FileDialogOptions& SD1() { return m_saveDialog; }
    [[nodiscard]] FileDialogOptions& OD1() { return m_openDialog; }

    [[nodiscard]] LinkStatusBar* linkStatus() const { return m_status; }

    // Message boxes, file dialogs and the beep, owned by this window; a test puts its own in place
    // with setDialogs() (not owned; nullptr returns to the window's own).
    [[nodiscard]] UserDialogs& dialogs();
    void setDialogs(UserDialogs* dialogs) { m_dialogOverride = dialogs; }

signals:
    // The technician picked another page (by mouse or keyboard); index of the new page.
    void pageChangedByUser(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildPages();
    void buildSettingsPage(QWidget* page);
    void buildReadoutPage(QWidget* page);
    void buildServicePage(QWidget* page);
    void buildLambdaTpsPage(QWidget* page);
    void buildDiagnosticsPage(QWidget* page);
    void buildMenu();
    void buildDialogs();
    void setSettingsTabOrder();

    model::RegisterTable m_registers;
    QTabWidget* m_pages = nullptr;
    FileListBox* m_fileList = nullptr;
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
};

}  // namespace vorn::ui
