#pragma once
// The page "Servis" (TabSheet3): saving and loading configuration files, and the list of the files
// in the configuration folder. The only code that knows these controls' object names.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vorn::ui {
class FileListBox;
}

namespace vorn::pages {

class FilesView : public QWidget {
    Q_OBJECT
public:
    explicit FilesView(QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* saveButton() const { return m_save; }  // Button24
    [[nodiscard]] QPushButton* loadButton() const { return m_load; }  // Button23
    [[nodiscard]] ui::FileListBox* fileList() const { return m_fileList; }  // FLB

    // The vehicles, under the two buttons: search by registration, the list (registration and the
    // date of the last visit; the registration in Qt::UserRole), and the buttons.
    [[nodiscard]] QLineEdit* vehicleSearch() const { return m_vehicleSearch; }      // VehicleSearch
    [[nodiscard]] QListWidget* vehicleList() const { return m_vehicleList; }        // VehicleList
    [[nodiscard]] QPushButton* vehiclePick() const { return m_vehiclePick; }        // VehiclePick "Vybrat"
    [[nodiscard]] QPushButton* vehicleNew() const { return m_vehicleNew; }          // VehicleNew
    [[nodiscard]] QPushButton* vehicleDetails() const { return m_vehicleDetails; }  // VehicleDetails
    [[nodiscard]] QPushButton* vehicleNone() const { return m_vehicleNone; }        // VehicleNone
    [[nodiscard]] QLabel* vehicleCurrent() const { return m_vehicleCurrent; }       // VehicleCurrent

private:
    QPushButton* m_save = nullptr;
    QPushButton* m_load = nullptr;
    ui::FileListBox* m_fileList = nullptr;
    QLineEdit* m_vehicleSearch = nullptr;
    QListWidget* m_vehicleList = nullptr;
    QPushButton* m_vehiclePick = nullptr;
    QPushButton* m_vehicleNew = nullptr;
    QPushButton* m_vehicleDetails = nullptr;
    QPushButton* m_vehicleNone = nullptr;
    QLabel* m_vehicleCurrent = nullptr;
};

}  // namespace vorn::pages
