#include "ui/MainWindow.h"

#include "ui/Fonts.h"
#include "ui/PageTabs.h"
#include "ui/QtUserDialogs.h"
#include "ui/WidgetKit.h"

#include <algorithm>

#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

namespace vorn::ui {

namespace {

// Eight tabs in the window's 632 pixels: each caption gets a little less room on its sides than the
// desktop style gives, so that the last tab is not cut off.
class TightTabs : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int v = QProxyStyle::pixelMetric(metric, option, widget);
        return metric == PM_TabBarTabHSpace ? std::max(8, v - 12) : v;
    }
};

}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    installFontSubstitutes();
    setObjectName(QStringLiteral("Form2"));
    setFont(sansSerifFont(11));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    m_pages = new PageTabs(client);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setGeometry(0, 0, kClientWidth, kClientHeight);
    m_pages->setFont(arialFont(12));
    m_pages->setUsesScrollButtons(false);
    m_pages->tabBar()->setExpanding(false);
    auto* tabStyle = new TightTabs;
    tabStyle->setParent(m_pages->tabBar());
    m_pages->tabBar()->setStyle(tabStyle);
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_pageSetByCode)
            emit pageChangedByUser(index);
    });

    m_status = new LinkStatusBar(this);
    setStatusBar(m_status);

    buildMenu();
    buildDialogs();
    m_dialogs = std::make_unique<QtUserDialogs>(this);

    // Single border, fixed size: the pages are laid out in pixels.
    setFixedSize(sizeHint().expandedTo(QSize(kClientWidth, kClientHeight)));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

void MainWindow::addPage(Page which, QWidget* view)
{
    const auto slot = static_cast<std::size_t>(which);
    const PageSpec& desc = kPages[slot];
    view->setObjectName(text(desc.name));
    // The pages keep their order whichever is added first: a page goes before the first one
    // added that comes after it.
    int index = 0;
    for (std::size_t i = 0; i < slot; ++i)
        if (m_pageViews[i])
            ++index;
    const bool first = m_pages->count() == 0;
    m_pageSetByCode = true;
    m_pages->insertTab(index, view, text(desc.caption));
    m_pageSetByCode = false;
    m_pageViews[slot] = view;
    if (first)
        showPage(Page::Registers);
}

QWidget* MainWindow::page(Page which) const
{
    return m_pageViews[static_cast<std::size_t>(which)];
}

void MainWindow::setButtonCaption(int number, const QString& caption)
{
    if (auto* b = button(QStringLiteral("Button%1").arg(number)))
        b->setText(caption);
}

void MainWindow::bringToFront()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::showPage(Page which)
{
    QWidget* view = page(which);
    if (!view)
        return;
    m_pageSetByCode = true;
    m_pages->setCurrentWidget(view);
    m_pageSetByCode = false;
}

Page MainWindow::currentPage() const
{
    const QWidget* current = m_pages->currentWidget();
    for (std::size_t i = 0; i < m_pageViews.size(); ++i)
        if (m_pageViews[i] && m_pageViews[i] == current)
            return static_cast<Page>(i);
    return Page::Registers;
}

void MainWindow::buildMenu()
{
    // Every item is meant to be invisible: the bar is hidden, while the items themselves stay
    // visible and enabled, since Qt turns off the shortcut of an invisible action.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* menu = m_menuBar->addMenu(QStringLiteral("Menu"));
    menu->setObjectName(QStringLiteral("Uloz2"));

    struct Item {
        QAction** slot;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        Page page;
    };
    const Item items[] = {
        {&m_ladeni, "LADENI1", "LADENI", QKeySequence(Qt::CTRL | Qt::Key_L), Page::Registers},
        {&m_aktualni, "Aktualni", "Atkual", QKeySequence(Qt::CTRL | Qt::Key_A), Page::Readout},
        {&m_uloz, "Uloz", "Uloz", QKeySequence(Qt::CTRL | Qt::Key_S), Page::Files},
    };
    for (const Item& item : items) {
        auto* action = new QAction(QString::fromLatin1(item.caption), this);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        const Page target = item.page;
        connect(action, &QAction::triggered, this, [this, target] {
            finishTyping();
            showPage(target);
        });
        menu->addAction(action);
        addAction(action);  // the window, not the hidden bar, carries the shortcut
        *item.slot = action;
    }
    setMenuBar(m_menuBar);
    // Desktops with a global menu bar would show an exported menu there: the menu stays the
    // window's own and hidden, its shortcuts act all the same.
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->hide();
    // An edit would take Ctrl+A for "select all" before the menu sees it; the menu comes first.
    qApp->installEventFilter(this);
}

void MainWindow::finishTyping()
{
    // A spin editor judges a typed value when it is finished (a position limit's Max >= Min); a
    // shortcut that leaves the page where it is gives it no focus loss that would finish it.
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        if (auto* spin = qobject_cast<RegisterSpin*>(w)) {
            spin->interpretText();
            return;
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            spin->interpretText();
            return;
        }
    }
}

void MainWindow::buildDialogs()
{
    m_saveDialog.title = QStringLiteral("Uložit konfiguraci do souboru");
    m_saveDialog.directory = QStringLiteral("data");
    m_saveDialog.filter = QStringLiteral("*.cfg");
    m_saveDialog.defaultSuffix = QStringLiteral("cfg");
    m_saveDialog.confirmOverwrite = true;

    m_openDialog.title = QStringLiteral("Vyber soubor s konfigurací");
    m_openDialog.directory = QStringLiteral("data");
    m_openDialog.filter = QStringLiteral("*.cfg");
    m_openDialog.mustExist = false;
}

UserDialogs& MainWindow::dialogs()
{
    return m_dialogOverride ? *m_dialogOverride : *m_dialogs;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && !m_firstFrameShown) {
        watched->removeEventFilter(this);
        m_firstFrameShown = true;
        // Queued: the expose is drawn and flushed first, then the frame counts as shown.
        QMetaObject::invokeMethod(this, &MainWindow::firstFrame, Qt::QueuedConnection);
    }
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const QAction* action : {m_ladeni, m_aktualni, m_uloz}) {
                if (action->isEnabled() && action->shortcut() == pressed) {
                    event->ignore();
                    return true;  // not overridden: the shortcut goes to the menu item
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (QWindow* handle = windowHandle(); handle && !m_firstFrameShown)
        handle->installEventFilter(this);
    if (m_centred)
        return;
    m_centred = true;
    if (const QScreen* where = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}

}  // namespace vorn::ui
