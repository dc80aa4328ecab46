#pragma once
// The current vehicle: picked or made on the Servis page (a list searched by registration, with
// the date of each vehicle's last visit) or from the status bar, whose first field on its second
// line names it. While a vehicle is current, what the tool keeps goes into its folder under
// data/vozidla (the application object points the keepers there when currentChanged() says so),
// and every diagnostics record read is kept there, dated. With none, the tool keeps its files
// where it always has.

#include "model/Visit.h"
#include "pages/PageContext.h"
#include "pages/files/FilesView.h"
#include "store/VehicleStore.h"
#include "ui/UserDialogs.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QMenu;

namespace vorn::ui {
class MainWindow;
}

namespace vorn::pages {

class VehicleController : public QObject {
    Q_OBJECT
public:
    // How many vehicles the status bar's choice offers (the latest visits).
    static constexpr int kMenuVehicles = 8;

    VehicleController(FilesView& view, const PageContext& page, store::VehicleStore& store);

    [[nodiscard]] const std::optional<store::VehicleDetails>& current() const { return m_current; }
    // The current vehicle's folder; empty with none.
    [[nodiscard]] QString folder() const;
    // The current vehicle's subfolder (store::VehicleStore::kHistory ...), or `otherwise` with none.
    [[nodiscard]] QString folderFor(const char* sub, const QString& otherwise) const;

    // Makes the vehicle current (a new visit); false, with a box, when it is not in the store.
    bool choose(const QString& registration);
    // No vehicle: the tool keeps its files as it did before vehicles.
    void chooseNone();
    // "Nové vozidlo…": the form, then the new vehicle saved and made current. An existing
    // registration is not overwritten: that vehicle becomes current with its details.
    void createVehicle();
    // "Údaje vozidla…": the current vehicle's details in the form, saved when confirmed.
    void editDetails();
    // "Vybrat" or a double click: the list's selected vehicle.
    void pickSelected();
    // Lists the vehicles matching the search box.
    void refreshList();

    // A diagnostics record read from the unit: the visit's, and kept in the vehicle's folder.
    void onDiagnostics(const model::DiagBytes& reply);
    [[nodiscard]] const model::VisitRecords& visit() const { return m_visit; }

    // The status bar's choice (VehicleMenu): the latest vehicles, "Bez vozidla", "Nové vozidlo…",
    // "Všechna vozidla…" (the Servis page). Shown beside the status bar's field; also for tests.
    QMenu* showMenu();

signals:
    // Another vehicle (or none) is current.
    void currentChanged();

private:
    void setCurrent(std::optional<store::VehicleDetails> details);
    void showCurrent();
    [[nodiscard]] static QString summary(const store::VehicleDetails& d);

    FilesView& m_view;
    PageContext m_page;
    store::VehicleStore& m_store;
    ui::MainWindow& m_window;
    const model::Clock& m_clock;
    std::optional<store::VehicleDetails> m_current;
    model::VisitRecords m_visit;
    // A new vehicle's details that could not be saved: the next "Nové vozidlo…" starts from them.
    std::optional<ui::VehicleForm> m_unsaved;
    QPointer<QMenu> m_menu;
};

}  // namespace vorn::pages
