#pragma once
// A driver for tests of the whole program (the soak): with VORN_TEST_DRIVER set, the program takes
// commands, one a line, on its standard input and does what a technician does with the window:
// clicks a named button, types a value into a named editor, presses OK on the boxes that are open,
// closes the window with its close box and answers the question that may come. It writes what it
// did and every message box that showed (caption and text) to standard output, one a line. It
// adds nothing of its own: the clicks go through the same buttons, editors and boxes a technician
// uses. Without the variable the program never makes one.
//
//   click NAME        the button of that object name, clicked      -> "clicked NAME" | "error ..."
//   set NAME VALUE    the spin box of that object name, set, or the text typed into an editable
//                     box (the port box)                          -> "set NAME VALUE" | "error ..."
//   pick NAME N       the same, to the value N places above its minimum, N taken modulo its range
//   show NAME         the tab of the page of that object name, as its tab is clicked
//                                                                  -> "shown NAME" | "error ..."
//   ok                OK on every open box that has only OK        -> "ok N" (how many)
//   close yes|no      the window's close box; the question that comes is answered "Zavřít bez
//                     odeslání" (yes) or "Zpět" (no), a plain question Yes or No
//                                                                  -> "closed" | "still open"
// Every message box as it shows:   "box<TAB>caption<TAB>text" (a line break in the text as "\n").

#include <QObject>
#include <QString>

#include <cstdio>

class QSocketNotifier;
class QWidget;

namespace vorn::app {

class TestDriver : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kVariable = "VORN_TEST_DRIVER";
    [[nodiscard]] static bool wanted();

    // Reads commands from `inputFd` (standard input), drives `window` and writes to `output`.
    explicit TestDriver(QWidget& window, int inputFd = 0, std::FILE* output = stdout, QObject* parent = nullptr);
    ~TestDriver() override;

    // One command line; what it did is written out (public for the tests).
    void run(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readInput();
    void say(const QString& line);

    QWidget& m_window;
    int m_fd;
    std::FILE* m_output;
    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
    // The answer to a question that comes while the window closes: 0 none, 1 yes, -1 no.
    int m_closeAnswer = 0;
};

}  // namespace vorn::app
