#pragma once
// A list of the files in one folder whose names match a mask, sorted by name. It reads its folder
// when told to (refresh()), not on its own. A double click anywhere on the list, on an entry or not,
// raises listDoubleClicked(); fileName() then says which file, if any, is selected.

#include <QListWidget>
#include <QString>

namespace vorn::ui {

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    // Sets the folder and reads it.
    void setDirectory(const QString& directory);
    [[nodiscard]] QString directory() const { return m_directory; }
    // Sets the name mask (wildcards * and ?) and reads the folder again.
    void setMask(const QString& mask);
    [[nodiscard]] QString mask() const { return m_mask; }
    // Reads the folder again; the entry selected before stays selected when it still exists.
    void refresh();

    // The folder, a '/' where the folder does not end in one, and the selected entry; empty when
    // no entry is selected.
    [[nodiscard]] QString fileName() const;

    void setItemHeight(int pixels);
    [[nodiscard]] int itemHeight() const { return m_itemHeight; }

signals:
    void listDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_directory;
    QString m_mask = QStringLiteral("*.*");
    int m_itemHeight = 15;
};

}  // namespace vorn::ui
