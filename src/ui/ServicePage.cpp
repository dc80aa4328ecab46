// The page "Servis": the configuration files.

#include "ui/Fonts.h"
#include "ui/TForm2.h"
#include "ui/WidgetKit.h"

#include <QLineEdit>

namespace vorn::ui {

void TForm2::buildServicePage(QWidget* page)
{
    makeButton(page, "Button24", "wprowadź do databazy", QRect(4, 8, 130, 30), arialFont(12));
    makeButton(page, "Button23", "czytaj z databazy", QRect(4, 46, 130, 30), arialFont(12));

    m_fileList = new FileListBox(page);
    m_fileList->setObjectName(QStringLiteral("FLB"));
    m_fileList->setGeometry(138, 8, 484, 384);
    m_fileList->setItemHeight(15);
    m_fileList->setMask(QStringLiteral("*.cfg"));

    // The list's file-name edit: kept for the store, never shown.
    QLineEdit* mask = makeEdit(page, "Edit1", "*.cfg", QRect(138, 396, 484, 20), arialFont(12));
    mask->hide();
}

}  // namespace vorn::ui
