#include "platform/port_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <mutex>
#include <set>

namespace platform {

namespace {

constexpr int kMaxPort = 255;

struct Settings {
    std::mutex mutex;
    QString folder;
    bool fallback = true;
    std::function<std::vector<QString>()> source;
};

Settings& settings()
{
    static Settings s;
    return s;
}

// "COMn" with n in 1..255 written without leading zeros (the options dialog's items and what
// the link builds from the configured number); 0 for anything else.
int portNumber(const QString& name)
{
    if (name.size() < 4 || name.size() > 6 || !name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    const QString digits = name.mid(3);
    if (digits.front() == QLatin1Char('0'))
        return 0;
    int n = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    return n <= kMaxPort ? n : 0;
}

QString canonical(const QString& path)
{
    return QFileInfo(path).canonicalFilePath();
}

struct Linked {
    int number;
    QString resolved;  // the device the link leads to; empty when it leads nowhere
};

// The ports/ links of the program folder. A dangling link keeps its number (a simulator that
// went away must not silently turn COMn into some other device) but offers no port.
std::vector<Linked> linkedPorts(const QString& folder)
{
    std::vector<Linked> out;
    if (folder.isEmpty())
        return out;
    const QDir dir(folder + QLatin1String("/ports"));
    const auto names = dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const int n = portNumber(name);
        if (n == 0 || name.left(3) != QLatin1String("COM"))
            continue;
        const QString path = dir.filePath(name);
        QString resolved = canonical(path);
        if (!resolved.isEmpty() && QFileInfo(resolved).isDir())
            resolved.clear();
        out.push_back({n, resolved});
    }
    std::sort(out.begin(), out.end(), [](const Linked& a, const Linked& b) { return a.number < b.number; });
    return out;
}

std::vector<QString> systemCandidates()
{
    std::vector<QString> out;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QString& name : byId.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        out.push_back(byId.filePath(name));
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out.push_back(info.systemLocation());
    return out;
}

// Stable order: the persistent by-id names first, then USB adapters, CDC-ACM devices, the
// on-board UARTs, and whatever else the system reports.
int rank(const QString& path)
{
    if (path.contains(QLatin1String("/serial/by-id/")))
        return 0;
    const QString base = QFileInfo(path).fileName();
    if (base.startsWith(QLatin1String("ttyUSB")))
        return 1;
    if (base.startsWith(QLatin1String("ttyACM")))
        return 2;
    if (base.startsWith(QLatin1String("ttyS")))
        return 3;
    return 4;
}

// ttyUSB2 before ttyUSB10.
bool naturalLess(const QString& a, const QString& b)
{
    auto split = [](const QString& s) {
        int i = int(s.size());
        while (i > 0 && s[i - 1].isDigit())
            --i;
        const QString digits = s.mid(i);
        return std::pair<QString, qulonglong>(s.left(i), digits.isEmpty() ? 0 : digits.toULongLong());
    };
    const auto [pa, na] = split(a);
    const auto [pb, nb] = split(b);
    if (pa != pb)
        return pa < pb;
    if (na != nb)
        return na < nb;
    return a < b;
}

std::vector<PortEntry> collect()
{
    QString folder;
    bool fallback;
    std::function<std::vector<QString>()> source;
    {
        std::lock_guard lock(settings().mutex);
        folder = settings().folder;
        fallback = settings().fallback;
        source = settings().source;
    }

    std::vector<PortEntry> out;
    std::set<int> taken;
    std::set<QString> seen;  // resolved paths already offered
    for (const Linked& l : linkedPorts(folder)) {
        taken.insert(l.number);
        if (l.resolved.isEmpty())
            continue;
        seen.insert(l.resolved);
        out.push_back({l.number, QStringLiteral("COM%1").arg(l.number), l.resolved});
    }

    if (fallback) {
        std::vector<QString> candidates = source ? source() : systemCandidates();
        std::stable_sort(candidates.begin(), candidates.end(), [](const QString& a, const QString& b) {
            const int ra = rank(a), rb = rank(b);
            if (ra != rb)
                return ra < rb;
            return naturalLess(QFileInfo(a).fileName(), QFileInfo(b).fileName());
        });
        int next = 1;
        for (const QString& path : candidates) {
            const QString resolved = canonical(path);
            if (resolved.isEmpty() || !seen.insert(resolved).second)
                continue;
            while (next <= kMaxPort && taken.count(next))
                ++next;
            if (next > kMaxPort)
                break;
            taken.insert(next);
            out.push_back({next, QStringLiteral("COM%1").arg(next), path});
        }
    }

    std::sort(out.begin(), out.end(), [](const PortEntry& a, const PortEntry& b) { return a.number < b.number; });
    return out;
}

} // namespace

void setPortsFolder(const QString& programDir)
{
    std::lock_guard lock(settings().mutex);
    settings().folder = programDir;
}

void setSystemPortFallback(bool on)
{
    std::lock_guard lock(settings().mutex);
    settings().fallback = on;
}

void setSystemPortSource(std::function<std::vector<QString>()> source)
{
    std::lock_guard lock(settings().mutex);
    settings().source = std::move(source);
}

std::vector<PortEntry> listSerialPorts()
{
    return collect();
}

QString resolvePort(const QString& comName)
{
    const int n = portNumber(comName);
    if (n == 0)
        return {};
    for (const PortEntry& e : collect()) {
        if (e.number == n)
            return e.path;
    }
    return {};
}

} // namespace platform
