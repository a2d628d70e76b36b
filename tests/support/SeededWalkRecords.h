#pragma once

// Records kept as rows on the stand-in, for a store's held check (rules 2, 3
// and 4): what the operator's presses sent and showed, and the colleague's
// changes (SeededWalk.h is the one include).

#include "support/SeededWalkStore.h"
#include "support/WriteFaultMatrix.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace orvo::test {

// ---------------------------------------------------------------- records

// The fields a write drew: column (as the stand-in's row names it) and the
// value typed.
using WalkFields = QList<std::pair<QString, QString>>;

// A stored value holds what was typed: as typed, trimmed, or blank for blank.
inline bool walkHoldsText(const QJsonValue &stored, const QString &typed)
{
    const QString text = stored.isString() ? stored.toString() : stored.isNull() || stored.isUndefined() ? QString()
                                                                                                         : stored.toVariant().toString();
    if (typed.trimmed().isEmpty())
        return text.trimmed().isEmpty();
    return text == typed || text == typed.trimmed() || text.startsWith(typed.trimmed() + u':');
}

// What a store's held check needs for rules 2, 3 and 4 over records kept as
// rows on the stand-in: the operator's writes with what they drew and what
// they showed, and the colleague's changes. A store notes each press as it
// starts (begin) and ends (land), each colleague change (colleague), and asks
// check() after every step with a way to find a row. Records are named by a
// kind ("sheet", "crew") and their id, lower case.
class WalkRecordBook
{
public:
    struct Press
    {
        QString kind;
        QString id; // empty: a record made by the press
        QString what;
        int step = 0;
        int typedAt = 0; // the step the input was typed at
        WalkFields fields;
        std::size_t ledgerFrom = 0;
        std::size_t ledgerTo = 0;
        ShownOutcome shown;
        // What was typed is still in its field (or protected) after an
        // outcome that was not a success.
        bool stillTyped = true;
        // Which answered writes are this press's.
        std::function<bool(const WalkLedger::Answered &)> isItsWrite;
        bool checked = false;
    };
    // Finds the stored row of a record; null when there is none.
    using RowOf = std::function<const QJsonObject *(const QString &kind, const QString &id)>;

    // A press starts: the fields it sends, typed at `typedAt`.
    Press begin(const QString &kind, const QString &id, const QString &what, int step, int typedAt, WalkFields fields,
                const WalkLedger &ledger) const
    {
        Press press;
        press.kind = kind;
        press.id = id.toLower();
        press.what = what;
        press.step = step;
        press.typedAt = typedAt;
        press.fields = std::move(fields);
        press.ledgerFrom = ledger.answered.size();
        return press;
    }

    // The press ended showing `shown` (nothing: a press that did nothing
    // while another ran). A press that made a record names it now.
    void land(Press press, const WalkLedger &ledger)
    {
        press.ledgerTo = ledger.answered.size();
        if (!press.id.isEmpty()) {
            QStringList columns;
            for (const auto &field : press.fields)
                columns.append(field.first);
            m_typed.push_back({press.kind, press.id, columns});
        }
        m_presses.push_back(std::move(press));
    }

    void colleague(int step, const QString &kind, const QString &id, const QString &column, const QString &value)
    {
        for (Change &earlier : m_changes) {
            if (earlier.kind == kind && earlier.id == id.toLower() && earlier.column == column)
                earlier.superseded = true;
        }
        m_changes.push_back({step, kind, id.toLower(), column, value});
    }

    void check(const WalkLedger &ledger, const RowOf &rowOf, WalkChecks &checks)
    {
        // Nothing lost: a colleague's change survives a write that did not read it.
        for (const Change &change : m_changes) {
            if (change.superseded)
                continue;
            const QJsonObject *row = rowOf(change.kind, change.id);
            if (!row || walkHoldsText(row->value(change.column), change.value) || typedByOperator(change))
                continue;
            checks.fail(WalkRule::nothingLost,
                        QStringLiteral("the colleague's %1 %2 \"%3\" was overwritten with \"%4\" by a write that did not read it")
                            .arg(change.kind, change.column, change.value, row->value(change.column).toVariant().toString()));
        }
        for (Press &press : m_presses) {
            if (press.checked)
                continue;
            press.checked = true;
            checkPress(press, ledger, rowOf, checks);
        }
    }

private:
    struct Change
    {
        int step = 0;
        QString kind;
        QString id;
        QString column;
        QString value;
        bool superseded = false;
    };
    struct Typed
    {
        QString kind;
        QString id;
        QStringList columns;
    };

    // The operator's own change of that field wins by right.
    bool typedByOperator(const Change &change) const
    {
        for (const Typed &t : m_typed) {
            if (t.kind == change.kind && t.id == change.id && t.columns.contains(change.column))
                return true;
        }
        return false;
    }

    bool colleagueChangedSince(const QString &kind, const QString &id, const QString &column, int step) const
    {
        for (const Change &c : m_changes) {
            if (c.kind == kind && c.id == id && c.column == column && c.step >= step)
                return true;
        }
        return false;
    }

    // A later press of the operator's own on the record wins the fields it
    // sent by right (it may land before the earlier one is checked).
    bool laterPressSent(const Press &press, const QString &column) const
    {
        for (const Press &later : m_presses) {
            if (later.step <= press.step || later.kind != press.kind || later.id != press.id)
                continue;
            for (const auto &field : later.fields) {
                if (field.first == column)
                    return true;
            }
        }
        return false;
    }

    void checkPress(const Press &press, const WalkLedger &ledger, const RowOf &rowOf, WalkChecks &checks) const
    {
        const QString what = press.what + QStringLiteral(" of step %1").arg(press.step);
        bool applied = false;
        for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger.answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger.answered.at(i);
            if (a.status >= 200 && a.status < 300 && press.isItsWrite && press.isItsWrite(a))
                applied = true;
        }
        const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
        if (press.shown.kind == ShownOutcome::Kind::success) {
            const QJsonObject *row = press.id.isEmpty() ? nullptr : rowOf(press.kind, press.id);
            if (!row) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(" shown saved, and the stand-in holds no such record"));
                return;
            }
            for (const auto &[column, value] : press.fields) {
                if (colleagueChangedSince(press.kind, press.id, column, press.typedAt)
                    || laterPressSent(press, column))
                    continue;
                checks.expect(WalkRule::shownIsTrue, walkHoldsText(row->value(column), value),
                              QStringLiteral("%1 shown saved, and the stand-in's %2 is \"%3\", not \"%4\"")
                                  .arg(what, column, row->value(column).toVariant().toString(), value));
            }
        } else if (press.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !applied, what + QStringLiteral(" applied, and shown ") + shown);
        }
        if (press.shown.kind != ShownOutcome::Kind::success && press.shown.kind != ShownOutcome::Kind::nothing)
            checks.expect(WalkRule::inputKept, press.stillTyped,
                          what + QStringLiteral(" not shown saved (") + shown + QStringLiteral("), and what was typed is gone"));
    }

    std::vector<Press> m_presses;
    std::vector<Change> m_changes;
    std::vector<Typed> m_typed;
};

} // namespace orvo::test
