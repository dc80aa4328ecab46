// The page "Servis": the configuration files.

#include "pages/files/FilesView.h"

#include "ui/FileListBox.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vorn::pages {

using namespace vorn::ui;

// Every control sits at a fixed pixel position and no layout is used, so a change of size in one
// place has to be carried through the neighbours by hand. The buttons and the group end at x = 134
// (4 + 130), and the file list starts at 138.
FilesView::FilesView(QWidget* parent) : QWidget(parent)
{
    m_save = makeButton(this, "Button24", "wprowadź do databazy", QRect(4, 8, 130, 30), arialFont(12));
    m_load = makeButton(this, "Button23", "czytaj z databazy", QRect(4, 46, 130, 30), arialFont(12));

    m_fileList = new FileListBox(this);
    m_fileList->setObjectName(QStringLiteral("FLB"));
    m_fileList->setGeometry(138, 8, 484, 384);
    m_fileList->setItemHeight(15);
    // Only names ending in .cfg are meant to be listed, the same suffix the save dialog is given
    // by default.
    m_fileList->setMask(QStringLiteral("*.cfg"));

    // The list's file-name edit: kept for the store, never shown.
    QLineEdit* mask = makeEdit(this, "Edit1", "*.cfg", QRect(138, 396, 484, 20), arialFont(12));
    mask->hide();

    // The vehicles, in the column under the two buttons.
    QGroupBox* vehicles = makeGroup(this, "VehicleGroup", "Vozidlo", QRect(4, 84, 130, 338), arialFont(12, true));
    const QFont font = arialFont(11);
    // From here on the parent is the group, so the positions count from its corner and not from
    // the page's.
    m_vehicleCurrent = makeLabel(vehicles, "VehicleCurrent", "bez vozidla", QRect(6, 20, 118, 34), arialFont(11, true),
                                 Qt::AlignLeft | Qt::AlignVCenter);
    // A registration with a make and model can be wider than the 118 pixels, so the text may wrap
    // within the 34 pixels of height.
    m_vehicleCurrent->setWordWrap(true);
    m_vehicleSearch = makeEdit(vehicles, "VehicleSearch", "", QRect(6, 56, 118, 22), font);
    m_vehicleSearch->setPlaceholderText(QStringLiteral("hledat SPZ"));
    m_vehicleSearch->setClearButtonEnabled(true);
    m_vehicleList = new QListWidget(vehicles);
    m_vehicleList->setObjectName(QStringLiteral("VehicleList"));
    m_vehicleList->setGeometry(6, 80, 118, 150);
    m_vehicleList->setFont(font);
    // The four buttons are 23 high and start 26 apart: 234, 260, 286, 312. The last ends at 335,
    // just inside the group's 338.
    m_vehiclePick = makeButton(vehicles, "VehiclePick", "Vybrat", QRect(6, 234, 118, 23), font);
    m_vehicleNew = makeButton(vehicles, "VehicleNew", "Nové vozidlo…", QRect(6, 260, 118, 23), font);
    m_vehicleDetails = makeButton(vehicles, "VehicleDetails", "Údaje vozidla…", QRect(6, 286, 118, 23), font);
    m_vehicleNone = makeButton(vehicles, "VehicleNone", "Bez vozidla", QRect(6, 312, 118, 23), font);
}

}  // namespace vorn::pages
