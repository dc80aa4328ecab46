/*
 * Lets another process work the window through lines of text. A socket notifier wakes readInput()
 * from the event loop; it gathers bytes into whole lines and hands each to run(), which looks
 * widgets up by object name and reports through say(). Beside this, an event filter on the whole
 * application reports message boxes as they show. During a close command m_closeAnswer carries the
 * wanted answer from run() to that filter, which presses the matching button.
 */
#include "app/TestDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QAbstractSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace vorn::app {

namespace {

// The open message boxes, the last shown first.
QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes.prepend(box);
    return boxes;
}

// The button that answers a question as the window closes: the close question's own "Zavřít bez
// odeslání" or "Zpět", or a plain question's Yes or No.
QAbstractButton* closeAnswerButton(QMessageBox& box, bool yes)
{
    const QString name = yes ? QStringLiteral("CloseWithoutSending") : QStringLiteral("CloseBack");
    for (QAbstractButton* b : box.buttons())
        if (b->objectName() == name)
            return b;
    // Null when the box has neither a button of that object name nor the standard one; the filter
    // then leaves the box open.
    return box.button(yes ? QMessageBox::Yes : QMessageBox::No);
}

}  // namespace

// The variable counts as set even when its value is empty.
bool TestDriver::wanted() { return qEnvironmentVariableIsSet(kVariable); }

TestDriver::TestDriver(QWidget& window, int inputFd, std::FILE* output, QObject* parent)
    : QObject(parent), m_window(window), m_fd(inputFd), m_output(output)
{
    m_notifier = new QSocketNotifier(static_cast<qintptr>(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TestDriver::readInput);
    // On the application the filter sees the events of all its widgets, so boxes made later need
    // no registration. The QApplication must therefore exist before the driver.
    qApp->installEventFilter(this);
}

TestDriver::~TestDriver()
{
    // qApp is null once the application is gone, and then there is nothing to take the filter off.
    if (qApp)
        qApp->removeEventFilter(this);
}

void TestDriver::readInput()
{
    char buf[512];
    // One read for each wake-up: a second could block the whole window when no input is left.
    // Anything beyond 512 bytes wakes the notifier again.
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    // An ended input stays readable, so a notifier left on would fire without end.
    if (n <= 0) {
        // The other end went away: nothing more will come.
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buf, static_cast<qsizetype>(n));
    qsizetype end = 0;
    while ((end = m_pending.indexOf('\n')) >= 0) {
        // Decoding waits for the whole line, so a UTF-8 character split between two reads stays
        // intact. Trimming also drops a carriage return.
        const QString line = QString::fromUtf8(m_pending.left(end)).trimmed();
        // The line must leave the buffer before it runs: a click can open a modal box, whose own
        // loop can call readInput() again, and that call would run the same command twice.
        m_pending.remove(0, end + 1);
        if (!line.isEmpty())
            run(line);
    }
}

void TestDriver::run(const QString& line)
{
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // value(0) gives an empty string for a blank line, which ends as an unknown command instead of
    // an index out of range.
    const QString verb = w.value(0);
    if (verb == QLatin1String("click") && w.size() == 2) {
        auto* button = m_window.findChild<QAbstractButton*>(w[1]);
        if (!button) {
            say(QStringLiteral("error no button %1").arg(w[1]));
            return;
        }
        // Said before the click, because click() may not return until a modal box it opens is
        // closed.
        say(QStringLiteral("clicked %1").arg(w[1]));
        button->click();
    } else if (verb == QLatin1String("set") && w.size() == 3 && m_window.findChild<QComboBox*>(w[1])
               && m_window.findChild<QComboBox*>(w[1])->isEditable()) {
        // A box one may type into (the port box): the text typed.
        auto* box = m_window.findChild<QComboBox*>(w[1]);
        box->setCurrentText(w[2]);
        say(QStringLiteral("set %1 %2").arg(w[1], box->currentText()));
    } else if (verb == QLatin1String("set") && w.size() == 3) {
        auto* spin = m_window.findChild<QAbstractSpinBox*>(w[1]);
        bool ok = false;
        const int value = w[2].toInt(&ok);
        if (!spin || !ok) {
            say(QStringLiteral("error no spin box %1 or no number %2").arg(w[1], w[2]));
            return;
        }
        // The abstract base class has no setValue(), so the value goes through the property. The
        // spin box keeps it within its range, and the reply reads it back: 250 sent to a box that
        // ends at 100 answers 100.
        spin->setProperty("value", value);
        say(QStringLiteral("set %1 %2").arg(w[1]).arg(spin->property("value").toInt()));
    } else if (verb == QLatin1String("pick") && w.size() == 3) {
        auto* spin = m_window.findChild<QAbstractSpinBox*>(w[1]);
        bool ok = false;
        const qulonglong drawn = w[2].toULongLong(&ok);
        if (!spin || !ok) {
            say(QStringLiteral("error no spin box %1 or no number %2").arg(w[1], w[2]));
            return;
        }
        const int minimum = spin->property("minimum").toInt();
        // Both ends of the range count, hence the + 1. With a range of 10 to 14 the span is 5, and
        // N = 12 gives 10 + 12 % 5 = 12.
        const auto span = static_cast<qulonglong>(spin->property("maximum").toInt() - minimum) + 1;
        spin->setProperty("value", minimum + static_cast<int>(drawn % span));
        say(QStringLiteral("set %1 %2").arg(w[1]).arg(spin->property("value").toInt()));
    } else if (verb == QLatin1String("show") && w.size() == 2) {
        // A tab (the page of that object name, or a tab of a page's own) as its tab is clicked.
        QWidget* page = m_window.findChild<QWidget*>(w[1]);
        QTabWidget* tabs = nullptr;
        for (QWidget* p = page ? page->parentWidget() : nullptr; p && !tabs; p = p->parentWidget())
            tabs = qobject_cast<QTabWidget*>(p);
        // The nearest tab widget above may hold the named widget only somewhere inside a page;
        // indexOf() accepts the page itself alone.
        if (!tabs || tabs->indexOf(page) < 0) {
            say(QStringLiteral("error no tab %1").arg(w[1]));
            return;
        }
        tabs->setCurrentWidget(page);
        say(QStringLiteral("shown %1").arg(w[1]));
    } else if (verb == QLatin1String("ok") && w.size() == 1) {
        int pressed = 0;
        for (QMessageBox* box : openBoxes()) {
            // A box with a choice to make is left open, even if one of its buttons is OK.
            if (box->buttons().size() == 1 && box->standardButton(box->buttons().first()) == QMessageBox::Ok) {
                box->buttons().first()->click();
                ++pressed;
            }
        }
        say(QStringLiteral("ok %1").arg(pressed));
    } else if (verb == QLatin1String("close") && w.size() == 2
               && (w[1] == QLatin1String("yes") || w[1] == QLatin1String("no"))) {
        // Set before the close starts, since the filter reads it while close() is still waiting
        // for a question's answer.
        m_closeAnswer = w[1] == QLatin1String("yes") ? 1 : -1;
        // From the event loop, not from inside this read: a question box runs a loop of its own.
        QTimer::singleShot(0, this, [this] {
            m_window.close();
            // Boxes that come after the close are again only reported, not answered.
            m_closeAnswer = 0;
            say(m_window.isVisible() ? QStringLiteral("still open") : QStringLiteral("closed"));
        });
    } else {
        say(QStringLiteral("error unknown command %1").arg(line));
    }
}

bool TestDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            QString text = box->text();
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            say(QStringLiteral("box\t%1\t%2").arg(box->windowTitle(), text));
            if (QAbstractButton* answer = m_closeAnswer != 0 ? closeAnswerButton(*box, m_closeAnswer > 0) : nullptr) {
                QPointer<QAbstractButton> guarded(answer);
                // The Show event comes before the box has begun to wait for an answer, so the
                // click is left to the event loop. The guarded pointer covers a button deleted in
                // the meantime.
                QTimer::singleShot(0, box, [guarded] {
                    if (guarded)
                        guarded->click();
                });
            }
        }
    }
    // Events are only watched here and go on to their widgets as usual.
    return QObject::eventFilter(watched, event);
}

void TestDriver::say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), m_output);
    // Output to a pipe is normally buffered; without the flush the other end could wait for a
    // reply already written.
    std::fflush(m_output);
}

}  // namespace vorn::app
