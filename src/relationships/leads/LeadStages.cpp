/*
 * Turns a lead's stored stage keys, timestamps and Issue ids into the choices, labels, sort keys
 * and short texts shown for it. The tables are function-local statics, filled on first use and
 * then handed out by reference, so nothing has to be set up beforehand. A menu is picked first by
 * whether a version is present, then by its number, then by the talent flag. The tables hold raw
 * keys; label makes the shown text separately, so changing a label leaves keys and ordering alone.
 */
#include "relationships/leads/LeadStages.h"

#include "platform/json/IsoDateTime.h"
#include "relationships/brands/BrandPeopleRows.h"

#include <QSet>

namespace orvo::lead_stages {

namespace {

QStringList leadStagesList(std::initializer_list<const char *> keys)
{
    QStringList list;
    for (const char *key : keys)
        list.append(QString::fromLatin1(key));
    return list;
}

} // namespace

QString label(const QString &key, bool talent)
{
    if (key == QLatin1String("discussion"))
        return QStringLiteral("In Discussion");
    if (key == QLatin1String("proposal"))
        return talent ? QStringLiteral("Proposal") : QStringLiteral("Proposal Sent");
    if (key == QLatin1String("on_hold"))
        return QStringLiteral("On Hold");
    // replace edits in place, so it works on a copy of the key: "no_response" becomes "no
    // response" before its words are capitalised.
    return capitalisedWords(QString(key).replace(QLatin1Char('_'), QLatin1Char(' ')));
}

namespace {

const QStringList &leadStagesShort()
{
    static const QStringList list = leadStagesList({"preparing", "approached", "discussion", "proposal"});
    return list;
}
const QStringList &leadStagesTalentV3()
{
    static const QStringList list = leadStagesList({"idea", "shortlisted", "approached", "interested", "confirmed"});
    return list;
}
const QStringList &leadStagesBrandV3()
{
    static const QStringList list =
        leadStagesList({"idea", "preparing", "approached", "discussion", "proposal", "confirmed", "on_hold"});
    return list;
}
const QStringList &leadStagesTalentV2()
{
    static const QStringList list = leadStagesList({"idea", "preparing", "approached", "discussion", "confirmed"});
    return list;
}
const QStringList &leadStagesBrandV2()
{
    static const QStringList list =
        leadStagesList({"preparing", "approached", "discussion", "proposal", "confirmed", "on_hold"});
    return list;
}

// Any version below 3, including 0, takes the version 2 lists. None of the lists offers "closed",
// although sortKey has a place for it. The returned reference stays valid because each list is
// static.
const QStringList &leadStagesVersioned(qint64 version, bool talent)
{
    if (version >= 3)
        return talent ? leadStagesTalentV3() : leadStagesBrandV3();
    return talent ? leadStagesTalentV2() : leadStagesBrandV2();
}

} // namespace

const QStringList &menuChoices(std::optional<qint64> version, bool talent)
{
    // Without a version the talent flag has no effect.
    return version ? leadStagesVersioned(*version, talent) : leadStagesShort();
}

std::optional<QStringList> formChoices(std::optional<qint64> version, bool talent)
{
    if (!version)
        return std::nullopt;
    return leadStagesVersioned(*version, talent);
}

QString defaultStage(std::optional<qint64> version)
{
    // The version is read only when present. The result need not be the menu's first entry: the
    // version 2 talent list opens with "idea", while this gives "preparing".
    return version && *version > 2 ? QStringLiteral("idea") : QStringLiteral("preparing");
}

QString sortKey(const QString &stage)
{
    // Must be declared before the keys, whose initialiser reads its size. Position decides the
    // key: "idea" gives 00 and "closed" 07, while "shortlisted" and "interested" are not listed
    // and give 99. The zero padding makes text comparison follow numeric order.
    static const QStringList order =
        leadStagesList({"idea", "preparing", "approached", "discussion", "proposal", "confirmed", "on_hold", "closed"});
    // Made once: a sort by stage asks for every listed lead's key.
    static const QStringList keys = [] {
        QStringList made;
        for (qsizetype at = 0; at < order.size(); ++at)
            made.append(QString::asprintf("%02d", int(at)));
        return made;
    }();
    static const QString unknown = QStringLiteral("99");
    const qsizetype at = order.indexOf(stage);
    return at < 0 ? unknown : keys.at(at);
}

const QStringList &tiers()
{
    static const QStringList list = leadStagesList({"T1", "T2", "T3"});
    return list;
}

const QStringList &targetSlots()
{
    static const QStringList list = leadStagesList(
        {"Cover Target", "Main Music Cover", "Main Actor Cover", "Main Model Cover", "Studio Feature", "Feature"});
    return list;
}

const QStringList &outcomes()
{
    static const QStringList list = leadStagesList({"declined", "no_response", "withdrawn", "completed"});
    return list;
}

} // namespace orvo::lead_stages

namespace orvo {

QString leadStepAge(const QString &timestamp, const QDateTime &now)
{
    const std::optional<QDateTime> at = parseIsoDateTime(timestamp);
    if (!at)
        return {};
    const qint64 elapsed = at->secsTo(now);
    // A timestamp later than now gives a negative difference and also lands here. Further down,
    // division drops the remainder: 3599 seconds give "59m", 3600 give "1h" and 90000 give "1d".
    if (elapsed <= 59)
        return QStringLiteral("Just now");
    if (elapsed < 3600)
        return QString::number(elapsed / 60) + QLatin1Char('m');
    if (elapsed < 86400)
        return QString::number(elapsed / 3600) + QLatin1Char('h');
    return QString::number(elapsed / 86400) + QLatin1Char('d');
}

QStringList leadIssueNames(const TovelOpportunity &opportunity, const TovelRelationshipWorkspace &workspace,
                           const QHash<QUuid, QUuid> &storyIssues)
{
    // A set, so an Issue reached both directly and through a Story counts once. Stories without a
    // known Issue are passed over.
    QSet<QUuid> touched(opportunity.issueIds.cbegin(), opportunity.issueIds.cend());
    for (const QUuid &story : opportunity.storyIds)
        if (const auto found = storyIssues.constFind(story); found != storyIssues.constEnd())
            touched.insert(*found);
    // Walking the workspace's Issues, not the set, gives a stable order, as a QSet has none. Ids
    // the workspace does not hold yield no name.
    QStringList names;
    for (const EditorialIssue &issue : workspace.issues)
        if (touched.contains(issue.id))
            names.append(issue.name);
    return names;
}

} // namespace orvo
