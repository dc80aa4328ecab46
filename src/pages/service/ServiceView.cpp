// The page "Servis": the configuration files.

#include "pages/service/ServiceView.h"

#include "ui/FileListBox.h"
#include "ui/Fonts.h"
#include "ui/WidgetKit.h"

#include <QLineEdit>
#include <QPushButton>

namespace vorn::pages {

using namespace vorn::ui;

ServiceView::ServiceView(QWidget* parent) : QWidget(parent)
{
    m_save = makeButton(this, "Button24", "wprowadź do databazy", QRect(4, 8, 130, 30), arialFont(12));
    m_load = makeButton(this, "Button23", "czytaj z databazy", QRect(4, 46, 130, 30), arialFont(12));

    m_fileList = new FileListBox(this);
    m_fileList->setObjectName(QStringLiteral("FLB"));
    m_fileList->setGeometry(138, 8, 484, 384);
    m_fileList->setItemHeight(15);
    m_fileList->setMask(QStringLiteral("*.cfg"));

    // The list's file-name edit: kept for the store, never shown.
    QLineEdit* mask = makeEdit(this, "Edit1", "*.cfg", QRect(138, 396, 484, 20), arialFont(12));
    mask->hide();
}

}  // namespace vorn::pages
