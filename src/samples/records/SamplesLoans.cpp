/*
 * Works out what may happen to a loan's units: the movement kinds a phase allows, the actions to
 * offer, the draft of a movement, and whether the loan is late. One rule on kind and phase stands
 * behind the refusal text, the narrowing of actions to a selection and the draft, so these three
 * agree. A draft can also take in units that were not selected, from a manifest still being
 * staged.
 */
#include "samples/records/SamplesLoans.h"

#include "platform/json/DayDate.h"
#include "platform/json/IsoDateTime.h"
#include "samples/records/SamplesLabels.h"
#include "samples/records/SamplesWire.h"

#include <QHash>

#include <algorithm>

namespace orvo {

ORVO_WIRE_DEFINE_DECODING(SamplesLoanUnit)
ORVO_WIRE_DEFINE_DECODING(SamplesManifestUnit)
ORVO_WIRE_DEFINE_DECODING(SamplesManifest)
ORVO_WIRE_DEFINE_DECODING(SamplesMovementRecord)
ORVO_WIRE_DEFINE_DECODING(SamplesIncident)
ORVO_WIRE_DEFINE_DECODING(SamplesLoan)

namespace {

// The phases in which a return, an agency receipt or a loss can be recorded.
bool isAway(const QString &phase)
{
    return phase == QLatin1String("out") || phase == QLatin1String("member_received")
        || phase == QLatin1String("return_handed");
}

bool hasManifest(const SamplesLoan &loan, QLatin1StringView kind, QLatin1StringView status)
{
    return std::any_of(loan.manifests.begin(), loan.manifests.end(),
                       [&](const SamplesManifest &m) { return m.kind == kind && m.status == status; });
}

} // namespace

SamplesLoan decodeSamplesLoan(QByteArrayView body)
{
    return samples_wire::decodeAnswer<SamplesLoan>(body);
}

SamplesMovementUnit SamplesMovementUnit::of(const SamplesLoanUnit &unit)
{
    // Copies the unit's revision and phase as they stand in this loan; a piece without a name is
    // called "Piece".
    return {unit.unitId,    unit.unitRevision, unit.pieceName.value_or(QStringLiteral("Piece")),
            unit.size,      unit.phase,        unit.collectOn,
            unit.returnOn};
}

bool samplesKindAllowsPhase(const QString &kind, const QString &phase)
{
    if (kind == QLatin1String("dispatch"))
        return phase == QLatin1String("to_prepare");
    if (kind == QLatin1String("return") || kind == QLatin1String("agency") || kind == QLatin1String("loss"))
        return isAway(phase);
    if (kind == QLatin1String("release") || kind == QLatin1String("hold"))
        return phase == QLatin1String("agency_received");
    // An unknown kind allows no phase, so no draft can be prepared for it.
    return false;
}

QString samplesReturnMovementKind(const SamplesLoan &loan)
{
    // An open return continues; a confirmed one is followed by the agency's receipt.
    if (!hasManifest(loan, QLatin1StringView("return"), QLatin1StringView("staging"))
        && hasManifest(loan, QLatin1StringView("return"), QLatin1StringView("confirmed")))
        return QStringLiteral("agency");
    // Also the answer when the loan has no return manifest yet, or has a staging one beside a
    // confirmed one.
    return QStringLiteral("return");
}

QString samplesMovementVerbPhrase(const QString &kind)
{
    static const QHash<QString, QString> phrases{{QStringLiteral("dispatch"), QStringLiteral("be dispatched")},
                                                 {QStringLiteral("return"), QStringLiteral("be returned")},
                                                 {QStringLiteral("agency"), QStringLiteral("be received")},
                                                 {QStringLiteral("loss"), QStringLiteral("be recorded as a loss")},
                                                 {QStringLiteral("release"), QStringLiteral("be released")},
                                                 {QStringLiteral("hold"), QStringLiteral("be held")}};
    return phrases.value(kind, QStringLiteral("move"));
}

std::optional<QString> samplesPhaseRefusal(const SamplesLoan &loan, const QSet<QUuid> &selection, const QString &kind)
{
    // Counts over the loan's units, so a selected id that is not on the loan is not reported. With
    // "dispatch" and three selected units in "to_prepare", "out" and "out", the text is "2
    // selected units are not in a phase that can be dispatched."
    const qsizetype refused = std::count_if(loan.units.begin(), loan.units.end(), [&](const SamplesLoanUnit &unit) {
        return selection.contains(unit.unitId) && !samplesKindAllowsPhase(kind, unit.phase);
    });
    if (refused == 0)
        return std::nullopt;
    return QString::number(refused) + QStringLiteral(" selected ")
        + (refused == 1 ? QStringLiteral("unit is") : QStringLiteral("units are"))
        + QStringLiteral(" not in a phase that can ") + samplesMovementVerbPhrase(kind) + QLatin1Char('.');
}

QList<SamplesLoanAction> samplesLoanActions(const SamplesLoan &loan, const QSet<QUuid> &selection)
{
    // The phase tests below repeat those of samplesKindAllowsPhase by hand, so a change to one
    // needs the same change in the other.
    const auto anyUnit = [&](auto &&test) {
        return std::any_of(loan.units.begin(), loan.units.end(),
                           [&](const SamplesLoanUnit &unit) { return test(unit.phase); });
    };
    QList<SamplesLoanAction> actions;
    if (anyUnit([](const QString &phase) { return phase == QLatin1String("to_prepare"); }))
        actions.append({QStringLiteral("REVIEW DISPATCH"), QStringLiteral("dispatch")});
    if (anyUnit(isAway)) {
        actions.append({QStringLiteral("REVIEW RETURN"), samplesReturnMovementKind(loan)});
        actions.append({QStringLiteral("REVIEW LOSS"), QStringLiteral("loss")});
    }
    if (anyUnit([](const QString &phase) { return phase == QLatin1String("agency_received"); })) {
        actions.append({QStringLiteral("REVIEW RELEASE"), QStringLiteral("release")});
        actions.append({QStringLiteral("REVIEW HOLD"), QStringLiteral("hold")});
    }
    if (selection.isEmpty())
        return actions;
    // An action stays only if every selected unit allows it. For a loan with one unit in
    // "to_prepare" and one "out", selecting the second drops dispatch and keeps return and loss;
    // selecting both leaves nothing.
    QList<SamplesLoanAction> narrowed;
    for (const SamplesLoanAction &action : actions) {
        const bool allowsAll = std::all_of(loan.units.begin(), loan.units.end(), [&](const SamplesLoanUnit &unit) {
            return !selection.contains(unit.unitId) || samplesKindAllowsPhase(action.kind, unit.phase);
        });
        if (allowsAll)
            narrowed.append(action);
    }
    return narrowed;
}

std::optional<SamplesMovementDraft> samplesPrepareMovement(const SamplesLoan &loan, const QString &kind,
                                                           const QSet<QUuid> &selection)
{
    SamplesMovementDraft draft;
    draft.loanId = loan.loanId;
    draft.kind = kind;
    draft.loanRevision = loan.revision;
    // Walking the loan rather than the selection gives the draft the loan's order, since a QSet
    // has none, and passes over ids that are not on the loan.
    for (const SamplesLoanUnit &unit : loan.units) {
        if (!selection.contains(unit.unitId))
            continue;
        // One unit in the wrong phase refuses the whole movement; it is not left out quietly.
        if (!samplesKindAllowsPhase(kind, unit.phase))
            return std::nullopt;
        draft.units.append(SamplesMovementUnit::of(unit));
    }
    if (draft.units.isEmpty())
        return std::nullopt;
    // Only these two kinds continue a staging manifest; for the others the draft's manifest id is
    // left as constructed.
    if (kind == QLatin1String("dispatch") || kind == QLatin1String("return")) {
        const auto open = std::find_if(loan.manifests.begin(), loan.manifests.end(), [&](const SamplesManifest &m) {
            return m.kind == kind && m.status == QLatin1String("staging");
        });
        if (open != loan.manifests.end()) {
            draft.manifestId = open->manifestId;
            // The open manifest's other units move too, whatever their phase.
            for (const SamplesManifestUnit &staged : open->units) {
                // Keeps a unit that is both selected and staged from entering the draft twice. If
                // A is selected and the manifest holds A and B, the draft ends with A and B.
                const bool held = std::any_of(draft.units.begin(), draft.units.end(),
                                              [&](const SamplesMovementUnit &u) { return u.id == staged.unitId; });
                const auto onLoan = std::find_if(loan.units.begin(), loan.units.end(),
                                                 [&](const SamplesLoanUnit &u) { return u.unitId == staged.unitId; });
                // A staged unit missing from the loan has no revision or phase to copy, so it is
                // passed over.
                if (!held && onLoan != loan.units.end())
                    draft.units.append(SamplesMovementUnit::of(*onLoan));
            }
        }
    }
    return draft;
}

QString samplesObservedStamp(const QDateTime &now)
{
    return formatIsoDateTime(now, IsoFraction::Milliseconds);
}

bool samplesLoanOverdue(const SamplesLoan &loan, QDate today)
{
    if (loan.status == QLatin1String("closed") || loan.status == QLatin1String("cancelled") || !loan.requestedReturnOn)
        return false;
    const std::optional<QDate> due = parseDayDate(QStringView(*loan.requestedReturnOn).left(10));
    // The due day itself is still in time: a loan due on 9 March can first be overdue on 10 March.
    // An unreadable due date or an invalid today never makes it overdue.
    if (!due || !today.isValid() || today <= *due)
        return false;
    // Units the borrower handed back, or at the agency (awaiting inspection
    // or settled), are back in time: what is left is the agency's own step.
    static const QStringList back{QStringLiteral("return_handed"), QStringLiteral("agency_received"), QStringLiteral("received_uninspected"),
                                  QStringLiteral("inspected_released"), QStringLiteral("exception"),
                                  QStringLiteral("lost")};
    // A loan with no units listed counts as overdue, as nothing shows a return. Otherwise one unit
    // outside the list is enough, including one still in "to_prepare".
    return loan.units.isEmpty()
        || std::any_of(loan.units.begin(), loan.units.end(),
                       [](const SamplesLoanUnit &unit) { return !back.contains(unit.phase); });
}

QString samplesLoanStatusText(const SamplesLoan &loan, QDate today)
{
    // "Overdue" takes the place of the stored status in the text only; the loan keeps its status.
    return samplesLoanOverdue(loan, today) ? QStringLiteral("Overdue") : samplesStatusLabel(loan.status);
}

} // namespace orvo
