#pragma once
// The page "Servis" (TabSheet3): saving and loading configuration files, and the list of the files
// in the configuration folder. The only code that knows these controls' object names.

#include <QWidget>

class QPushButton;

namespace vorn::ui {
class FileListBox;
}

namespace vorn::pages {

class ServiceView : public QWidget {
    Q_OBJECT
public:
    explicit ServiceView(QWidget* parent = nullptr);

    [[nodiscard]] QPushButton* saveButton() const { return m_save; }  // Button24
    [[nodiscard]] QPushButton* loadButton() const { return m_load; }  // Button23
    [[nodiscard]] ui::FileListBox* fileList() const { return m_fileList; }  // FLB

private:
    QPushButton* m_save = nullptr;
    QPushButton* m_load = nullptr;
    ui::FileListBox* m_fileList = nullptr;
};

}  // namespace vorn::pages
