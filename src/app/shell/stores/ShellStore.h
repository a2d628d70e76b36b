#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace orvo {

// An ordered record of the store operations a shell ran; the shell's
// lifecycle rules are about order, so they are checked against it.
class ShellCallLog
{
public:
    void record(const QString &call) { m_entries.append(call); }
    const QStringList &entries() const noexcept { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};

// The common base of the module stores a shell owns: a main-thread object
// that announces every change of its published values with changed().
class ShellStore : public QObject
{
    Q_OBJECT

public:
    explicit ShellStore(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    void setCallLog(ShellCallLog *log) noexcept { m_log = log; }

signals:
    void changed();

protected:
    void note(const QString &call) const
    {
        if (m_log)
            m_log->record(call);
    }

private:
    ShellCallLog *m_log = nullptr;
};

} // namespace orvo
