#pragma once

#include "support/WriteFaultMatrix.h"
#include "publishing/desk/EditorialDeskState.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "localbackend/rest/ProcedureKit.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace orvo::test {

// As the operator meets the desk again after a desk write that did not say
// it worked: read (after a recovery the change comes back from the journal),
// then check an unsettled change once and resend it when it was not saved,
// or start over. `confirmed` is the resend's answer.
inline QCoro::Task<void> retriedDeskWrite(EditorialDeskState &d, bool &confirmed,
                                          std::function<QCoro::Task<void>()> again)
{
    if (d.phase() != EditorialLoad::loaded || !d.pending()) {
        QCoro::Task<void> loading = d.load(false, false, false);
        co_await std::move(loading);
    }
    if (d.pending()) {
        QCoro::Task<void> checking = d.checkOperation();
        co_await std::move(checking);
        if (d.pending()) {
            QCoro::Task<bool> sending = d.send();
            confirmed = co_await std::move(sending);
        }
        co_return;
    }
    QCoro::Task<void> running = again();
    co_await std::move(running);
}

// A walk's settle of the desk's unsettled changes, as the operator ends them:
// a conflict reviewed and the current version kept, otherwise checked once
// and sent again when it was not saved; two rounds at most.
inline QCoro::Task<void> settleDeskChanges(EditorialDeskState &d)
{
    for (int round = 0; round < 2; ++round) {
        // A press's write still out (a retry pressed on the last step) ends
        // first: its answer decides whether anything is left to settle.
        while (d.writing()) {
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
        if (!d.pending())
            break;
        if (d.conflict()) {
            QCoro::Task<void> reviewing = d.reviewLatest();
            co_await std::move(reviewing);
            QCoro::Task<void> keeping = d.keepCurrentVersion();
            co_await std::move(keeping);
            continue;
        }
        QCoro::Task<void> checking = d.checkOperation();
        co_await std::move(checking);
        if (d.pending() && !d.conflict()) {
            QCoro::Task<bool> sending = d.send();
            co_await std::move(sending);
        }
    }
}

// Another operator's change of a desk record, made straight on the stand-in
// as their own write leaves it: one field set, the record a revision on.
inline void colleagueChangesDeskRow(QList<QJsonObject> &rows, const QString &id, const char *field,
                                    const QJsonValue &value)
{
    QJsonObject *row = localbackend::procedure_kit::rowWithId(rows, id);
    ASSERT_TRUE(row) << "no desk record " << id.toStdString();
    row->insert(QLatin1String(field), value);
    row->insert(QStringLiteral("revision"), row->value(QStringLiteral("revision")).toInteger() + 1);
}

// What of that change the stand-in no longer holds once the operator's write
// has settled (the row's anotherChangeLost): empty while the field is as the
// colleague left it, or the record is gone.
inline std::function<QString()> deskRowChangeLost(const QList<QJsonObject> &rows, QString id, const char *field,
                                                  QJsonValue value)
{
    return [&rows, id = std::move(id), field, value = std::move(value)] {
        for (const QJsonObject &row : rows) {
            if (row.value(QStringLiteral("id")).toString().compare(id, Qt::CaseInsensitive) != 0)
                continue;
            if (row.value(QLatin1String(field)) == value)
                return QString();
            return QStringLiteral("the colleague's %1 of %2 is %3")
                .arg(QLatin1String(field), id, row.value(QLatin1String(field)).toVariant().toString());
        }
        return QString();
    };
}

// The same, and as the desk shows the record once the write has settled:
// `shown` answers the field as the desk shows the record of that id, or
// nothing while the desk holds no such data or record.
inline std::function<QString()> deskShownChangeLost(
    std::function<EditorialDeskState &()> desk, const QList<QJsonObject> &rows, QString id, const char *field,
    QString value, const char *record,
    std::function<std::optional<QString>(const EditorialDeskState &, const QString &id, const char *field)> shown)
{
    return [desk = std::move(desk), stored = deskRowChangeLost(rows, id, field, value), id, field, value, record,
            shown = std::move(shown)] {
        if (const QString lost = stored(); !lost.isEmpty())
            return lost;
        const std::optional<QString> now = shown(desk(), id, field);
        return !now || *now == value ? QString()
                                     : QStringLiteral("the colleague's %1 of the %2, shown as %3")
                                           .arg(QLatin1String(field), QLatin1String(record), *now);
    };
}

inline bool sameDeskId(const QUuid &id, const QString &text)
{
    return id.toString(QUuid::WithoutBraces).compare(text, Qt::CaseInsensitive) == 0;
}

// A Story's title or concept.
inline std::function<QString()> deskStoryChangeLost(std::function<EditorialDeskState &()> desk,
                                                    const QList<QJsonObject> &rows, QString id, const char *field,
                                                    QString value)
{
    return deskShownChangeLost(std::move(desk), rows, std::move(id), field, std::move(value), "Story",
                               [](const EditorialDeskState &d, const QString &id, const char *field) -> std::optional<QString> {
                                   if (!d.storyData())
                                       return std::nullopt;
                                   for (const EditorialStory &story : d.storyData()->stories)
                                       if (sameDeskId(story.id, id))
                                           return QLatin1String(field) == QLatin1String("concept") ? story.conceptText
                                                                                                   : story.title;
                                   return std::nullopt;
                               });
}

// A shortlist entry's suggested name or discipline, as the desk's workspace
// shows the entry.
inline std::function<QString()> deskEntryChangeLost(std::function<EditorialDeskState &()> desk,
                                                    const QList<QJsonObject> &rows, QString id, const char *field,
                                                    QString value)
{
    return deskShownChangeLost(std::move(desk), rows, std::move(id), field, std::move(value), "entry",
                               [](const EditorialDeskState &d, const QString &id, const char *field) -> std::optional<QString> {
                                   if (!d.workspace())
                                       return std::nullopt;
                                   for (const EditorialEntry &entry : d.workspace()->entries)
                                       if (sameDeskId(entry.id, id))
                                           return QLatin1String(field) == QLatin1String("discipline")
                                                      ? entry.discipline
                                                      : entry.suggestedName;
                                   return std::nullopt;
                               });
}

// How many of one action's operations the stand-in applied: the operator's
// own changes, never a colleague's made beside them.
inline int deskOperationsApplied(const localbackend::EditorialDeskStandIn &s, const char *action)
{
    int count = 0;
    for (const QJsonObject &asked : s.asked)
        count += asked.value(QStringLiteral("action")).toString() == QLatin1String(action);
    return count;
}

// What the desk shows of a write: its notice, read as success, unclear or a failure.
inline ShownOutcome shownDeskWrite(const EditorialDeskState &d, bool confirmed)
{
    const std::optional<QString> notice = d.notice();
    if (!notice)
        return confirmed ? ShownOutcome::success() : ShownOutcome();
    // The receipt came and only the read after it failed: saved, said so.
    if (d.saved() && !d.writing())
        return {ShownOutcome::Kind::success, *notice};
    static const QStringList saved{
        QStringLiteral("Your change is saved."),
        QString::fromLatin1(EditorialDeskState::kSavedNotRefreshedText),
        // The candidate's Directory save, done while its refreshed row lags.
        QStringLiteral("Saved in Directory."),
    };
    if (saved.contains(*notice))
        return {ShownOutcome::Kind::success, *notice};
    static const QStringList unclear{
        QStringLiteral("The save could not be confirmed. Your input is preserved. Check the change or retry safely."),
        QStringLiteral("A previous change needs checking. Your input is preserved."),
        QStringLiteral("The change could not be checked. Your input is still preserved."),
        QStringLiteral("Saving\u2026"),
    };
    if (unclear.contains(*notice))
        return ShownOutcome::unclear(*notice);
    return ShownOutcome::failure(*notice);
}

} // namespace orvo::test
