/*
 * Lists the names of a folder's files that match a mask. A change of folder or mask rebuilds the
 * entries at once through refresh(), and fileName() joins the stored folder with the selected
 * entry's text.
 */
#include "ui/FileListBox.h"

#include <QDir>
#include <QMouseEvent>

namespace vorn::ui {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void FileListBox::setDirectory(const QString& directory)
{
    m_directory = directory;
    refresh();
}

void FileListBox::setMask(const QString& mask)
{
    m_mask = mask;
    refresh();
}

void FileListBox::setItemHeight(int pixels)
{
    m_itemHeight = pixels;
    for (int i = 0; i < count(); ++i)
        item(i)->setSizeHint(QSize(0, m_itemHeight));
}

void FileListBox::refresh()
{
    // The name is copied before clear() deletes the entries, so the selection can be found again
    // by text.
    const QString selected = currentItem() ? currentItem()->text() : QString();
    clear();
    // An empty path would make QDir read the current working directory.
    if (m_directory.isEmpty())
        return;
    const QDir folder(m_directory);
    const QStringList names = folder.entryList(QStringList{m_mask}, QDir::Files | QDir::Hidden,
                                               QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* entry = new QListWidgetItem(name, this);
        entry->setSizeHint(QSize(0, m_itemHeight));
        if (name == selected)
            setCurrentItem(entry);
    }
}

QString FileListBox::fileName() const
{
    const QListWidgetItem* entry = currentItem();
    // An entry can be current without being selected, for instance after a Ctrl+click.
    if (!entry || !entry->isSelected())
        return {};
    QString path = m_directory;
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + entry->text();
}

void FileListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

}  // namespace vorn::ui
