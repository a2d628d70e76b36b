#pragma once

// The relationship walk's presses (RelationshipWalkStore.h) and how each
// press's end is judged against the stand-in: what its write's answers were
// and what the colleague changed meanwhile.

#include "support/SeededWalk.h"
#include "localbackend/relationships/RelationshipsStandIn.h"
#include "relationships/TovelRelationshipState.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <cstddef>

namespace orvo::test::relationship_walk {

inline const QString kWalkLead = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a2");
inline const QString kWalkRelationship = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a3");
inline const QString kWalkBrand = QStringLiteral("0a1b2c3d-0000-4000-8000-0000000000a4");
inline const QString kWalkMutate = QStringLiteral("/rest/v1/rpc/") + QString::fromLatin1(TovelRelationshipState::kMutateProcedure);

struct RelationshipPress
{
    QString what;
    QString action;
    QJsonObject sent; // the payload's text fields as sent
    QString recordId; // empty: a record made by the press
    std::size_t ledgerFrom = 0;
    std::size_t ledgerTo = 0;
    int step = 0;
    ShownOutcome shown;
};

// What the colleague did, by step: any change, the walk's brand archived,
// and the brands made under the operator's names.
struct RelationshipColleagueMarks
{
    int changedAt = -1;
    int brandArchivedAt = -1;
    QSet<QString> brands;
};

inline const QJsonObject *relationshipRowOf(const QList<QJsonObject> &rows, const QString &id)
{
    for (const QJsonObject &row : rows) {
        if (row.value("id").toString().compare(id, Qt::CaseInsensitive) == 0)
            return &row;
    }
    return nullptr;
}

// Whether the press's own action was answered as made within its span.
inline bool relationshipPressApplied(const RelationshipPress &press, const WalkLedger &ledger)
{
    for (std::size_t i = press.ledgerFrom; i < press.ledgerTo && i < ledger.answered.size(); ++i) {
        const WalkLedger::Answered &a = ledger.answered.at(i);
        if (a.path == kWalkMutate && a.status >= 200 && a.status < 300 && a.body.value("p_action").toString() == press.action)
            return true;
    }
    return false;
}

inline void judgeRelationshipPress(const RelationshipPress &press, const WalkLedger &ledger,
                                   const localbackend::RelationshipsStandIn &data,
                                   const RelationshipColleagueMarks &colleague, WalkChecks &checks)
{
    const QString shown = QString::fromLatin1(shownKindName(press.shown.kind)) + QStringLiteral(": ") + press.shown.text;
    if (press.shown.kind == ShownOutcome::Kind::failure) {
        checks.expect(WalkRule::shownIsTrue, !relationshipPressApplied(press, ledger),
                      press.what + QStringLiteral(" was applied, and shown ") + shown);
        return;
    }
    // The brand archived by a colleague inside the edit: shown saved only
    // when the edit reached it first (the service refuses an edit of the
    // revision before).
    if (press.shown.kind == ShownOutcome::Kind::success && press.action == QLatin1String("brand_edit")
        && colleague.brandArchivedAt >= press.step) {
        checks.expect(WalkRule::shownIsTrue, relationshipPressApplied(press, ledger),
                      press.what + QStringLiteral(" shown saved, and the colleague archived the brand before it was made"));
        return;
    }
    if (press.shown.kind != ShownOutcome::Kind::success || colleague.changedAt >= press.step)
        return;
    const QJsonObject *row = nullptr;
    if (press.action == QLatin1String("opportunity_edit"))
        row = relationshipRowOf(data.opportunities, kWalkLead);
    else if (press.action == QLatin1String("brand_edit"))
        row = relationshipRowOf(data.brands, kWalkBrand);
    else {
        for (const QJsonObject &brand : data.brands) {
            if (brand.value("name").toString() == press.sent.value("name").toString()
                && !colleague.brands.contains(brand.value("id").toString()))
                row = &brand;
        }
    }
    if (!row) {
        checks.fail(WalkRule::shownIsTrue, press.what + QStringLiteral(" shown saved, and not on the stand-in"));
        return;
    }
    for (auto it = press.sent.begin(); it != press.sent.end(); ++it) {
        checks.expect(WalkRule::shownIsTrue, walkHoldsText(row->value(it.key()), it->toString()),
                      press.what + QStringLiteral(" shown saved, and the stand-in's ") + it.key() + QStringLiteral(" is \"")
                          + row->value(it.key()).toString() + QStringLiteral("\", not \"") + it->toString() + u'"');
    }
}

} // namespace orvo::test::relationship_walk
