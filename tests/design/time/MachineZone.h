#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace orvo::test {

// Puts the process in another machine time zone for the scope (TZ), and back.
class MachineZone
{
public:
    explicit MachineZone(const char *zone)
        : m_hadTz(qEnvironmentVariableIsSet("TZ")), m_oldTz(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~MachineZone()
    {
        if (m_hadTz)
            qputenv("TZ", m_oldTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

private:
    bool m_hadTz;
    QByteArray m_oldTz;
};

} // namespace orvo::test
