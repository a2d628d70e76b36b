#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace orvo {

// Writes one diagnostic line, "[<area>] <text>", to standard error after
// redactSecrets(). While a DiagnosticCapture exists the line goes to it
// instead. Thread-safe.
//   orvo::diagnostic(u"Tovel cache", QStringLiteral("opened %1 records").arg(n));
void diagnostic(QStringView area, QStringView text);

// Collects diagnostic lines (already redacted) for as long as it lives, for
// tests. Captures may nest; each active capture receives every line.
class DiagnosticCapture
{
public:
    DiagnosticCapture();
    ~DiagnosticCapture();
    DiagnosticCapture(const DiagnosticCapture &) = delete;
    DiagnosticCapture &operator=(const DiagnosticCapture &) = delete;

    QStringList lines() const;
    bool contains(QStringView fragment) const; // any line contains it
    void clear();

private:
    friend void diagnostic(QStringView, QStringView);
    QStringList m_lines;
};

} // namespace orvo
