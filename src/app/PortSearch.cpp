/*
 * Runs one search for the unit over a set of serial ports and puts the outcome under the status
 * bar. The bar's findRequested signal starts find(), which gathers the port names, drops repeated
 * devices and hands the rest to the PortFinder together with the name of the connected one. The
 * finder's callback leads to show(), which turns each answer into a row with its words. The bar's
 * finding state is set by find() and cleared by show(), so the two have to stay paired.
 */
#include "app/PortSearch.h"

#include "link/QtSerialLine.h"
#include "ui/LinkStatusBar.h"

#include <QFileInfo>
#include <QSet>

namespace vorn::app {

namespace {

// A device listed twice (its by-id link and its own name) is tried once, under its first name.
QString deviceOf(const QString& name)
{
    // Symbolic links are resolved, so a by-id link and the /dev/ttyUSB0 it points to compare
    // equal. The path comes back empty when no such file exists, and then the name itself
    // identifies the device.
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return canonical.isEmpty() ? name : canonical;
}

}  // namespace

// Empty ports or candidates functions are replaced by the real serial line and the system's list.
// The bar is held by reference and must outlive this object.
PortSearch::PortSearch(ui::LinkStatusBar& bar, link::TimerFactory& timers, std::function<QString()> connectedPort,
                       link::PortFinder::PortFactory ports, std::function<QStringList()> candidates)
    : m_bar(bar),
      m_connectedPort(std::move(connectedPort)),
      m_candidates(candidates ? std::move(candidates) : [] { return ui::LinkStatusBar::systemPorts(); }),
      m_finder(ports ? std::move(ports) : [] { return std::make_unique<link::QtSerialLine>(); }, timers)
{
    connect(&m_bar, &ui::LinkStatusBar::findRequested, this, &PortSearch::find);
}

void PortSearch::find()
{
    const QString connected = m_connectedPort ? m_connectedPort() : QString();
    const QString connectedDevice = connected.isEmpty() ? QString() : deviceOf(connected);
    std::vector<std::string> names;
    std::string connectedName;
    QSet<QString> devices;
    // The ports the system lists, and the one typed into the port box (a pseudo-terminal, an
    // adapter the system does not list) when it is another than the connected one.
    QStringList candidates = m_candidates();
    const QString typed = m_bar.portChoice();
    if (!typed.isEmpty())
        candidates << typed;
    // The typed port comes last, so a listed name for the same device wins.
    for (const QString& name : candidates) {
        const QString device = deviceOf(name);
        if (devices.contains(device))
            continue;
        devices.insert(device);
        names.push_back(name.toStdString());
        // The connected port is passed on in the spelling used in names, which may differ from the
        // one it was opened under; it stays empty when that device is not among the candidates.
        if (!connectedDevice.isEmpty() && device == connectedDevice)
            connectedName = names.back();
    }
    if (names.empty()) {
        m_bar.showFoundPorts(QStringLiteral("Systém nehlásí žádný sériový port: je převodník zapojený?"), {});
        return;
    }
    if (!m_finder.find(names, connectedName, [this](const std::vector<link::PortAnswer>& answers) { show(answers); }))
        return;
    // Reached only when the finder returned true. The answers must arrive after this line, since
    // show() clears the state again.
    m_bar.setFinding(true);
}

QString PortSearch::answerText(const link::PortAnswer& a)
{
    using Kind = link::PortAnswer::Kind;
    switch (a.kind) {
    case Kind::Answers:
        return QStringLiteral("ŘJ odpovídá; kliknutím připojit");
    case Kind::Silent:
        return QStringLiteral("neodpovídá");
    case Kind::NotAPollReply:
        return QStringLiteral("něco odpovídá, ale ne jako ŘJ");
    case Kind::Busy:
        return QStringLiteral("obsazený jiným programem");
    case Kind::NoPermission:
        return QStringLiteral("nemáte oprávnění: přidejte se do skupiny dialout (sudo usermod -aG dialout $USER) "
                              "a přihlaste se znovu");
    case Kind::Missing:
        return QStringLiteral("port mezitím zmizel");
    case Kind::Failed:
        return a.detail.empty() ? QStringLiteral("nelze otevřít")
                                : QStringLiteral("nelze otevřít: %1").arg(QString::fromStdString(a.detail));
    case Kind::Connected:
        return QStringLiteral("připojený port, ponechán, jak je");
    }
    return {};
}

void PortSearch::show(const std::vector<link::PortAnswer>& answers)
{
    m_bar.setFinding(false);
    QList<ui::LinkStatusBar::FoundPort> ports;
    int offered = 0;
    for (const link::PortAnswer& a : answers) {
        // Within the loop this flag hides the vector of the same name; answers.size() below counts
        // ports again.
        const bool answers = a.kind == link::PortAnswer::Kind::Answers;
        offered += answers ? 1 : 0;
        ports.push_back({QString::fromStdString(a.port), answerText(a), answers});
    }
    const QString summary =
        offered == 0 ? QStringLiteral("ŘJ se neozvala na žádném z vyzkoušených portů (%1).").arg(answers.size())
        : offered == 1 ? QStringLiteral("ŘJ odpovídá na 1 portu:")
                       : QStringLiteral("ŘJ odpovídá na %1 portech: vyberte, ke kterému se připojit.").arg(offered);
    m_bar.showFoundPorts(summary, ports);
}

}  // namespace vorn::app
