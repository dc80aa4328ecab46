/*
 * Keeps at most one vehicle current and holds the page's label and list, the status bar and the
 * visit's records in step with it. A pick from the list or the menu goes through choose(), a new
 * vehicle through createVehicle(); both end in setCurrent(), which starts an empty visit, redraws
 * and then emits currentChanged(). Editing details skips setCurrent(), so the running visit
 * survives it. Diagnostics replies always enter the visit and are written to disk only while a
 * vehicle is current.
 */
#include "pages/files/VehicleController.h"

#include "ui/MainWindow.h"

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTime>

namespace vorn::pages {

namespace {

// The values are matched by position, so their order must follow the form's fields. The flag is
// true for a vehicle already stored, whose registration must stay, and false for a new one.
ui::VehicleForm formOf(const store::VehicleDetails& d, bool fixed)
{
    return {d.registration, d.makeModel, d.vin, d.customer, d.phone, d.notes, fixed};
}

// Cleans what was typed before it is compared or saved: outer spaces go and the VIN becomes upper
// case, so " ab12 " turns into "AB12". The registration gets the store's normal form here, so the
// lookup and the save in createVehicle() use the same spelling.
store::VehicleDetails detailsOf(const ui::VehicleForm& f)
{
    return {store::normalizedRegistration(f.registration), f.makeModel.trimmed(), f.vin.trimmed().toUpper(),
            f.customer.trimmed(), f.phone.trimmed(), f.notes.trimmed()};
}

const QString kCaption = QStringLiteral("Vozidlo");

}  // namespace

VehicleController::VehicleController(FilesView& view, const PageContext& page, store::VehicleStore& store)
    : m_view(view), m_page(page), m_store(store), m_window(page.window), m_clock(page.clock)
{
    connect(m_view.vehicleSearch(), &QLineEdit::textChanged, this, &VehicleController::refreshList);
    connect(m_view.vehicleSearch(), &QLineEdit::returnPressed, this, [this] {
        // Enter in the search picks the one vehicle it found.
        if (m_view.vehicleList()->count() == 1) {
            // pickSelected() reads the list's current item, and a freshly filled list may have
            // none, so the row is made current first.
            m_view.vehicleList()->setCurrentRow(0);
            pickSelected();
        }
    });
    connect(m_view.vehicleList(), &QListWidget::itemDoubleClicked, this, &VehicleController::pickSelected);
    connect(m_view.vehiclePick(), &QPushButton::clicked, this, &VehicleController::pickSelected);
    connect(m_view.vehicleNew(), &QPushButton::clicked, this, &VehicleController::createVehicle);
    connect(m_view.vehicleDetails(), &QPushButton::clicked, this, &VehicleController::editDetails);
    connect(m_view.vehicleNone(), &QPushButton::clicked, this, &VehicleController::chooseNone);
    connect(m_window.linkStatus(), &ui::LinkStatusBar::vehicleClicked, this, [this] { showMenu(); });
    // The first fill is done directly and without currentChanged(): nothing has changed yet, and
    // no vehicle is current at the start.
    refreshList();
    showCurrent();
}

// An empty string stands for no vehicle; folderFor() relies on that to choose its fallback.
QString VehicleController::folder() const { return m_current ? m_store.folderOf(m_current->registration) : QString(); }

QString VehicleController::folderFor(const char* sub, const QString& otherwise) const
{
    const QString f = folder();
    return f.isEmpty() ? otherwise : QDir(f).filePath(QString::fromLatin1(sub));
}

// Gives "ABC123, Combi", or just "ABC123" when no make and model is stored. Both values go into
// one arg() call, so a percent sign in the first is not taken for a placeholder.
QString VehicleController::summary(const store::VehicleDetails& d)
{
    return d.makeModel.isEmpty() ? d.registration : QStringLiteral("%1, %2").arg(d.registration, d.makeModel);
}

// The details are read from the store again and not taken from the row or menu entry, which may be
// out of date. When the vehicle is gone, the current one stays and the list is filled anew to drop
// the stale row.
bool VehicleController::choose(const QString& registration)
{
    std::optional<store::VehicleDetails> details = m_store.load(registration);
    if (!details) {
        m_page.dialogs().error(kCaption, QStringLiteral("Vozidlo %1 není v seznamu vozidel.").arg(registration));
        refreshList();
        return false;
    }
    setCurrent(std::move(details));
    return true;
}

void VehicleController::chooseNone() { setCurrent(std::nullopt); }

// The order matters: showCurrent() and refreshList() both read m_current, and listeners of
// currentChanged() must find the new vehicle and the emptied visit already in place.
void VehicleController::setCurrent(std::optional<store::VehicleDetails> details)
{
    // A vehicle chosen again is a new visit all the same: its arrival is what the next read finds.
    m_current = std::move(details);
    m_visit = {};
    showCurrent();
    refreshList();
    emit currentChanged();
}

void VehicleController::showCurrent()
{
    const bool any = m_current.has_value();
    m_view.vehicleCurrent()->setText(any ? summary(*m_current) : QStringLiteral("bez vozidla"));
    m_view.vehicleDetails()->setEnabled(any);
    m_view.vehicleNone()->setEnabled(any);
    if (any) {
        const store::VehicleDetails& d = *m_current;
        // Make and customer are optional, so their lines are left out when empty; registration and
        // folder always show.
        QStringList tip{QStringLiteral("SPZ: %1").arg(d.registration)};
        if (!d.makeModel.isEmpty())
            tip << QStringLiteral("Vozidlo: %1").arg(d.makeModel);
        if (!d.customer.isEmpty())
            tip << QStringLiteral("Zákazník: %1").arg(d.customer);
        tip << QStringLiteral("Složka: %1").arg(QDir::toNativeSeparators(folder()));
        m_window.linkStatus()->setVehicle(d.registration, tip.join(u'\n'));
    } else {
        m_window.linkStatus()->setVehicle(QStringLiteral("SPZ –"));
    }
}

void VehicleController::refreshList()
{
    QListWidget* list = m_view.vehicleList();
    // clear() deletes the items, so the selection is remembered by registration beforehand and
    // given back below if that vehicle still matches the search.
    const QString selected = list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
    list->clear();
    for (const store::VehicleEntry& e : m_store.list(m_view.vehicleSearch()->text())) {
        const QString visit = e.lastVisit.isValid() ? e.lastVisit.date().toString(QStringLiteral("d.M.yyyy"))
                                                    : QStringLiteral("bez návštěvy");
        auto* item = new QListWidgetItem(QStringLiteral("%1\n   %2").arg(e.details.registration, visit), list);
        // The visible text also carries the visit, so the bare registration is stored apart for
        // pickSelected() and for restoring the selection.
        item->setData(Qt::UserRole, e.details.registration);
        item->setToolTip(summary(e.details));
        if (m_current && e.details.registration == m_current->registration) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
        }
        if (e.details.registration == selected)
            list->setCurrentItem(item);
    }
    // Enabled as soon as there are rows, even with none selected; pickSelected() then simply
    // returns.
    m_view.vehiclePick()->setEnabled(list->count() > 0);
}

void VehicleController::pickSelected()
{
    QListWidgetItem* item = m_view.vehicleList()->currentItem();
    if (!item)
        return;
    // toString() makes a copy, which is needed: choose() refills the list and so deletes this item
    // while the registration is still in use.
    choose(item->data(Qt::UserRole).toString());
}

// Asks until the registration is acceptable or the form is cancelled, then looks for an existing
// vehicle before saving, since a save first would overwrite its details. A cancel changes nothing,
// and details kept from an earlier failed save remain.
void VehicleController::createVehicle()
{
    store::VehicleDetails start;
    // What was searched for and not found is most likely the new car's registration.
    start.registration = store::normalizedRegistration(m_view.vehicleSearch()->text());
    // Details left from a failed save take precedence over the search text.
    std::optional<ui::VehicleForm> form = m_page.dialogs().editVehicle(
        QStringLiteral("Nové vozidlo"), m_unsaved.value_or(formOf(start, false)));
    while (form) {
        const store::RegistrationError refused = store::checkRegistration(form->registration);
        if (refused == store::RegistrationError::None)
            break;
        // The form comes back with what was typed: nothing is lost by a wrong registration.
        m_page.dialogs().information(kCaption, store::registrationErrorText(refused));
        form = m_page.dialogs().editVehicle(QStringLiteral("Nové vozidlo"), *form);
    }
    if (!form)
        return;
    const store::VehicleDetails details = detailsOf(*form);
    if (m_store.load(details.registration)) {
        m_page.dialogs().information(
            kCaption, QStringLiteral("Vozidlo %1 už v seznamu je; jeho uložené údaje zůstaly beze změny.")
                          .arg(details.registration));
        // What was typed in the form is dropped here in favour of the stored details.
        choose(details.registration);
        return;
    }
    if (m_store.save(details) != store::FileError::None) {
        // Nothing typed is lost: the next "Nové vozidlo…" offers it again.
        m_unsaved = form;
        m_page.dialogs().error(store::errorCaption(),
                                 QStringLiteral("Vozidlo nelze uložit do složky:\n%1\nZadané údaje zůstávají připravené pro "
                                                "další „Nové vozidlo…“.")
                                     .arg(QDir::toNativeSeparators(m_store.root())));
        return;
    }
    m_unsaved.reset();
    // Clearing the search fires textChanged and lists all vehicles again, so the new one is not
    // hidden by the old filter.
    m_view.vehicleSearch()->clear();
    // The vehicle made current is what the store reads back, not the form's copy.
    setCurrent(m_store.load(details.registration));
}

void VehicleController::editDetails()
{
    if (!m_current)
        return;
    const std::optional<ui::VehicleForm> form =
        m_page.dialogs().editVehicle(QStringLiteral("Údaje vozidla %1").arg(m_current->registration),
                                       formOf(*m_current, true));
    if (!form)
        return;
    store::VehicleDetails details = detailsOf(*form);
    // The registration names the folder: it stays what it was.
    details.registration = m_current->registration;
    if (m_store.save(details) != store::FileError::None) {
        m_page.dialogs().error(store::errorCaption(), QStringLiteral("Údaje vozidla nelze uložit:\n%1")
                                                            .arg(QDir::toNativeSeparators(folder())));
        return;
    }
    // Assigned only after the save succeeded, so a failed one leaves the shown details matching
    // the stored ones. The signal below therefore also comes when only details changed and the
    // registration is the same.
    m_current = details;
    showCurrent();
    refreshList();
    emit currentChanged();
}

void VehicleController::onDiagnostics(const model::DiagBytes& reply)
{
    // Recorded before the check for a vehicle, so the visit holds the reply even with none
    // current.
    m_visit.recordRead(reply);
    if (!m_current)
        return;
    // Date and time come from the page's clock and not from the system directly, so the stamp
    // follows whichever clock the page was given.
    const model::CivilDate d = m_clock.today();
    const model::CivilTime t = m_clock.timeOfDay();
    const QDateTime at(QDate(d.year, d.month, d.day), QTime(t.hour, t.minute, t.second));
    const QString diagnostics = folderFor(store::VehicleStore::kDiagnostics, {});
    // The record stays on the page and in the visit; only its copy on the disk is missing.
    if (store::keepDiagRecord(diagnostics, reply, at).isEmpty())
        m_window.linkStatus()->setEventText(QStringLiteral("Diagnostický záznam nelze uložit do %1")
                                                .arg(QDir::toNativeSeparators(diagnostics)));
    refreshList();
}

QMenu* VehicleController::showMenu()
{
    // A menu still open is replaced. The pointer is a QPointer and turns null when a closed menu
    // deletes itself, so no dead menu is touched here.
    if (m_menu)
        m_menu->deleteLater();
    m_menu = new QMenu(&m_window);
    m_menu->setObjectName(QStringLiteral("VehicleMenu"));
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    int n = 0;
    for (const store::VehicleEntry& e : m_store.list()) {
        // With eight vehicles listed, n is 8 when a ninth comes up and the loop ends before adding
        // it. Afterwards n only tells whether there was any vehicle, for the separator.
        if (n++ == kMenuVehicles)
            break;
        QAction* a = m_menu->addAction(summary(e.details));
        a->setCheckable(true);
        a->setChecked(m_current && m_current->registration == e.details.registration);
        // Copied for the lambda, because the entry is gone by the time the action is triggered.
        const QString registration = e.details.registration;
        connect(a, &QAction::triggered, this, [this, registration] { choose(registration); });
    }
    if (n > 0)
        m_menu->addSeparator();
    QAction* none = m_menu->addAction(QStringLiteral("Bez vozidla"));
    none->setEnabled(m_current.has_value());
    connect(none, &QAction::triggered, this, &VehicleController::chooseNone);
    connect(m_menu->addAction(QStringLiteral("Nové vozidlo…")), &QAction::triggered, this,
            &VehicleController::createVehicle);
    connect(m_menu->addAction(QStringLiteral("Všechna vozidla…")), &QAction::triggered, this, [this] {
        // The page is brought up first, so that the focus goes to a field that is showing.
        m_window.showPage(ui::Page::Files);
        m_view.vehicleSearch()->setFocus();
    });
    // Not exec(): the window's loop goes on while the choice shows.
    QPushButton* button = m_window.linkStatus()->vehicleButton();
    // Opens upwards: with the button's top at y = 700 and a menu 200 high, the menu starts at 500
    // and ends at the button. The height is asked for only now, when all actions are in.
    m_menu->popup(button->mapToGlobal(QPoint(0, 0)) - QPoint(0, m_menu->sizeHint().height()));
    return m_menu;
}

}  // namespace vorn::pages
