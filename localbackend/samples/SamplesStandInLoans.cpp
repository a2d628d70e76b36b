// The loan procedures of the Samples stand-in: the read of a loan and the
// movement steps, each checked against the loan's and the unit's revisions
// and the unit's phase.
#include "localbackend/samples/SamplesStandInKit.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>

namespace orvo::localbackend::samples_standin {

using namespace procedure_kit;

namespace {

// The phases in which a unit is out of the agency's hands. A unit in return_handed still counts,
// because confirming a return only marks it handed over; the agency receipt, which tests this, is
// what brings it back. Staging on a return manifest and recording a loss use the same test, while
// to_prepare, agency_received and the closing phases fail it.
bool isAway(const QString &phase)
{
    return phase == QLatin1String("out") || phase == QLatin1String("member_received")
        || phase == QLatin1String("return_handed");
}

// A step's loan: in the caller's workspace, at the revision the caller saw.
struct LoanStep
{
    // Points into s.loans itself, so changes through it are kept without writing back. It is null
    // only when the refusal is not_found, and an insertion into s.loans could leave it dangling.
    QJsonObject *loan = nullptr;
    // Empty means the step may go on; otherwise it holds the code to answer, and the caller must
    // return before changing anything.
    std::optional<QString> refusal;
};

// Checks existence first, then the revision, then the status, so a caller with an old copy of a
// closed loan gets revision_conflict rather than phase_conflict. It changes nothing itself; the
// steps raise the revision after their own checks pass.
LoanStep loanAt(SamplesStandIn &s, const QString &loanId, const RpcCall &call, const QString &tenant)
{
    QJsonObject *loan = own(s.loans, loanId, tenant);
    if (!loan)
        return {nullptr, QStringLiteral("not_found")};
    // The default of -1 makes a missing or non-integer argument a conflict. With a default of 0 it
    // would match a record that has no revision, since revisionOf reads that as 0.
    if (call.params.value(QStringLiteral("p_loan_revision")).toInteger(-1) != revisionOf(*loan))
        return {loan, QStringLiteral("revision_conflict")};
    if (text(*loan, "status") == QLatin1String("closed") || text(*loan, "status") == QLatin1String("cancelled"))
        return {loan, QStringLiteral("phase_conflict")};
    return {loan, std::nullopt};
}

// The loan holding a manifest of the workspace.
QJsonObject *loanOfManifest(SamplesStandIn &s, const QString &manifestId, const QString &tenant, qsizetype *index)
{
    // Manifests have no table of their own, so finding one means scanning the manifests array of
    // each loan in the workspace. The index is written only on a match and keeps the caller's
    // value otherwise.
    for (auto it = s.loans.begin(); it != s.loans.end(); ++it) {
        if (!sameId(text(*it, "tenant_id"), tenant))
            continue;
        // toArray gives a separate array, so a pointer to the manifest inside it would not reach
        // the stored loan. That is why the result is the loan plus a position, to be used later
        // with setArrayItem.
        const QJsonArray manifests = it->value(QStringLiteral("manifests")).toArray();
        for (qsizetype i = 0; i < manifests.size(); ++i) {
            if (sameId(text(manifests[i].toObject(), "manifest_id"), manifestId)) {
                *index = i;
                return &*it;
            }
        }
    }
    return nullptr;
}

// A manifest step's loan and manifest, at the loan revision the caller saw.
struct ManifestStep
{
    QJsonObject *loan = nullptr;
    qsizetype index = -1;
    // A copy of the stored manifest. Edits to it are lost unless the step puts it back at index
    // with setArrayItem.
    QJsonObject manifest;
    std::optional<QString> refusal;
};

// Finds the loan through the manifest, then runs loanAt for the revision and status checks, so
// manifest steps refuse under the same rules as the other loan steps. On revision_conflict or
// phase_conflict the loan and manifest are still filled in; only not_found leaves them empty.
ManifestStep manifestAt(SamplesStandIn &s, const RpcCall &call, const QString &tenant)
{
    ManifestStep step;
    step.loan = loanOfManifest(s, param(call, "p_manifest"), tenant, &step.index);
    if (!step.loan) {
        step.refusal = QStringLiteral("not_found");
        return step;
    }
    step.refusal = loanAt(s, text(*step.loan, "loan_id"), call, tenant).refusal;
    step.manifest = step.loan->value(QStringLiteral("manifests")).toArray().at(step.index).toObject();
    return step;
}

// Gives the unit's position in the loan's units array, or -1 if the loan does not hold it. The
// position goes to moveUnit, which needs a valid one, so callers either test for -1 or rely on an
// earlier check.
qsizetype unitIndex(const QJsonObject &loan, const QString &unitId)
{
    const QJsonArray units = loan.value(QStringLiteral("units")).toArray();
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (sameId(text(units[i].toObject(), "unit_id"), unitId))
            return i;
    }
    return -1;
}

// Replaces one element by copying the array out, changing the copy and setting the whole field
// again, since a nested JSON value cannot be edited in place through value(). The index must
// already exist in the array. The revision is left to the caller.
void setArrayItem(QJsonObject &record, const char *key, qsizetype index, const QJsonObject &item)
{
    QJsonArray array = record.value(QLatin1String(key)).toArray();
    array[index] = item;
    setFields(record, {{QLatin1String(key), array}});
}

// An absent key reads as an empty array, so the first item creates the list. As with setArrayItem,
// the record's revision is not raised here.
void append(QJsonObject &record, const char *key, const QJsonObject &item)
{
    QJsonArray array = record.value(QLatin1String(key)).toArray();
    array.append(item);
    setFields(record, {{QLatin1String(key), array}});
}

// Moves one unit of the loan to `phase`, recording the movement.
void moveUnit(SamplesStandIn &s, QJsonObject &loan, qsizetype index, const QString &phase, const QString &kind,
              const RpcCall &call)
{
    // The phase is kept in the loan's units entry, while custody and the unit's revision are kept
    // in s.units, so a move has to update both. The index must come from unitIndex on this same
    // loan.
    QJsonObject unit = loan.value(QStringLiteral("units")).toArray().at(index).toObject();
    unit.insert(QStringLiteral("phase"), phase);
    setArrayItem(loan, "units", index, unit);
    QJsonObject &stock = s.units[text(unit, "unit_id").toLower()];
    // The unit's revision rises on each move, so a caller still holding the earlier number is
    // refused at the next step. The loan's revision is deliberately not touched here: settleStatus
    // raises it once, however many units moved.
    QJsonObject fields{{QStringLiteral("revision"), revisionOf(stock) + 1}};
    // Custody follows the phase only where stock is affected. A move to return_handed matches no
    // branch, so a unit that was out keeps custody out until the agency receipt makes it
    // received_uninspected. Lost and held units share the custody exception.
    if (phase == QLatin1String("out"))
        fields.insert(QStringLiteral("custody"), QStringLiteral("out"));
    else if (phase == QLatin1String("inspected_released"))
        fields.insert(QStringLiteral("custody"), QStringLiteral("in_stock"));
    else if (phase == QLatin1String("agency_received"))
        fields.insert(QStringLiteral("custody"), QStringLiteral("received_uninspected"));
    else if (phase == QLatin1String("exception") || phase == QLatin1String("lost"))
        fields.insert(QStringLiteral("custody"), QStringLiteral("exception"));
    setFields(stock, fields);
    // Each move adds an entry and leaves earlier ones as they are, so the list is the loan's
    // history in the order the steps were accepted. observed_at is the caller's time, or null,
    // while accepted_at is taken here.
    append(loan, "movements",
           QJsonObject{{QStringLiteral("movement_id"), newId()},
                       {QStringLiteral("unit_id"), text(unit, "unit_id")},
                       {QStringLiteral("kind"), kind},
                       {QStringLiteral("actor_kind"), QStringLiteral("operator")},
                       {QStringLiteral("actor_user_id"), nullable(call.claims->value(QStringLiteral("sub")))},
                       {QStringLiteral("observed_at"), nullable(call.params.value(QStringLiteral("p_observed_at")))},
                       {QStringLiteral("accepted_at"), now()}});
}

// Derives the loan's status from its units' phases and raises its revision by one. It must run
// after the phases and lists are updated, and once per step, because loanWritten answers the
// revision it leaves behind.
void settleStatus(QJsonObject &loan)
{
    const QJsonArray units = loan.value(QStringLiteral("units")).toArray();
    // std::all_of is true for an empty range, which is why both uses below also test that there
    // are units. Without that, a loan with no units would come out as preparing.
    const auto all = [&](auto &&test) {
        return std::all_of(units.begin(), units.end(), [&](const QJsonValue &u) { return test(text(u.toObject(), "phase")); });
    };
    const auto any = [&](auto &&test) {
        return std::any_of(units.begin(), units.end(), [&](const QJsonValue &u) { return test(text(u.toObject(), "phase")); });
    };
    // The first match wins. Units in inspected_released and lost give closed; inspected_released
    // with agency_received gives partial_back; inspected_released with out gives open. A loan
    // whose units are all agency_received is still partial_back, as it closes only once each unit
    // is released, held or lost.
    QString status = QStringLiteral("open");
    if (!units.isEmpty() && all([](const QString &p) { return p == QLatin1String("to_prepare"); }))
        status = QStringLiteral("preparing");
    else if (!units.isEmpty()
             && all([](const QString &p) {
                    return p == QLatin1String("inspected_released") || p == QLatin1String("exception")
                        || p == QLatin1String("lost");
                }))
        status = QStringLiteral("closed");
    else if (any([](const QString &p) { return p == QLatin1String("agency_received"); }))
        status = QStringLiteral("partial_back");
    setFields(loan, {{QStringLiteral("status"), status}, {QStringLiteral("revision"), revisionOf(loan) + 1}});
}

// Answers the revision the caller must send as p_loan_revision with its next step, so it has to be
// called after the step has raised it. A revision key in extra would be overwritten.
RpcResult loanWritten(const QJsonObject &loan, const QJsonObject &extra = {})
{
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("revision"), revisionOf(loan));
    return RpcResult::value(answer);
}

// One unit step: the unit on the loan, at its revision, in a phase the step allows.
Write unitStep(bool (*allowed)(const QString &), QString phase, QString kind, bool incident)
{
    // Captures by value, since the procedure runs long after unitStep has returned. For example,
    // an agency receipt for a loan's only unit, phase out, with loan revision 5 and unit revision
    // 3, leaves phase agency_received, unit revision 4, loan status partial_back and answers loan
    // revision 6.
    return [allowed, phase, kind, incident](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
        // Lower case because s.units is looked up by this id below, and those lookups use
        // lower-case keys.
        const QString unitId = param(call, "p_unit").toLower();
        QJsonObject *loan = nullptr;
        // A unit is on one open loan at a time; closed loans keep their history.
        for (auto it = s.loans.begin(); it != s.loans.end() && !loan; ++it) {
            if (sameId(text(*it, "tenant_id"), tenant) && unitIndex(*it, unitId) >= 0
                && text(*it, "status") != QLatin1String("closed"))
                loan = &*it;
        }
        if (!loan)
            return refusal(QStringLiteral("not_found"));
        // The caller names only the unit, so the loan found above is checked here for the revision
        // the caller saw. A cancelled loan is not skipped by the search and is refused here with
        // phase_conflict.
        LoanStep step = loanAt(s, text(*loan, "loan_id"), call, tenant);
        if (step.refusal)
            return refusal(*step.refusal);
        const qsizetype index = unitIndex(*loan, unitId);
        const QJsonObject unit = loan->value(QStringLiteral("units")).toArray().at(index).toObject();
        // The unit has its own revision beside the loan's. Both must match before the phase is
        // tested, so an outdated caller is told to read again rather than that the step is not
        // allowed.
        if (call.params.value(QStringLiteral("p_unit_revision")).toInteger(-1) != revisionOf(s.units.value(unitId)))
            return refusal(QStringLiteral("revision_conflict"));
        if (!allowed(text(unit, "phase")))
            return refusal(QStringLiteral("manifest_unit_invalid"));
        moveUnit(s, *loan, index, phase, kind, call);
        if (incident) {
            // The inspection hold sends p_kind to say what was found; the loss procedure does not
            // list that argument, so its incidents are recorded as loss.
            const QString incidentKind = call.params.contains(QStringLiteral("p_kind")) ? param(call, "p_kind")
                                                                                       : QStringLiteral("loss");
            append(*loan, "incidents",
                   QJsonObject{{QStringLiteral("incident_id"), newId()},
                               {QStringLiteral("unit_id"), unitId},
                               {QStringLiteral("kind"), incidentKind},
                               {QStringLiteral("note"), nullable(call.params.value(QStringLiteral("p_note")))},
                               {QStringLiteral("open"), true}});
        }
        // Comes last so that the move and the incident count as one revision of the loan.
        settleStatus(*loan);
        return loanWritten(*loan);
    };
}

// Builds the procedure for confirming one kind of manifest. The lambda keeps the pointer, not a
// copy of the text, so kind must outlive it; string literals, as passed at registration, do.
Write confirmManifest(const char *kind)
{
    return [kind](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
        ManifestStep step = manifestAt(s, call, tenant);
        if (step.refusal)
            return refusal(*step.refusal);
        QJsonObject *loan = step.loan;
        const qsizetype index = step.index;
        QJsonObject manifest = step.manifest;
        // A dispatch cannot be confirmed through the return procedure, or the reverse. As
        // confirming changes the status from staging, a second confirmation of the same manifest
        // stops here too.
        if (text(manifest, "kind") != QLatin1String(kind) || text(manifest, "status") != QLatin1String("staging"))
            return refusal(QStringLiteral("phase_conflict"));
        const QJsonArray staged = manifest.value(QStringLiteral("units")).toArray();
        if (staged.isEmpty())
            return refusal(QStringLiteral("manifest_empty"));
        QStringList stagedIds, sentIds;
        for (const QJsonValue &u : staged)
            stagedIds.append(text(u.toObject(), "unit_id").toLower());
        const QJsonArray sent = call.params.value(QStringLiteral("p_units")).toArray();
        const QJsonArray revisions = call.params.value(QStringLiteral("p_unit_revisions")).toArray();
        for (const QJsonValue &u : sent)
            sentIds.append(u.toString().toLower());
        // Sorting makes the comparison independent of order but not of repeats. With a and b
        // staged, sending B, A matches, while a alone or a, b, b answers selection_mismatch.
        stagedIds.sort();
        // Only a copy is sorted, because revisions[i] belongs to sentIds[i] in the order sent.
        // With units b, a and revisions 4, 7, b is checked against 4 and a against 7.
        QStringList sortedSent = sentIds;
        sortedSent.sort();
        if (stagedIds != sortedSent || revisions.size() != sent.size())
            return refusal(QStringLiteral("selection_mismatch"));
        // Every unit is checked before the first one moves, so a conflict on the last unit leaves
        // none of the others moved.
        for (qsizetype i = 0; i < sentIds.size(); ++i) {
            if (revisions[i].toInteger(-1) != revisionOf(s.units.value(sentIds[i])))
                return refusal(QStringLiteral("revision_conflict"));
        }
        const bool dispatch = QLatin1String(kind) == QLatin1String("dispatch");
        // Staging accepted only units of this loan and the sent ids equal the staged ones, so
        // unitIndex finds each of them. A dispatch takes the units out of stock; a return only
        // marks them handed over, and each still needs its agency receipt.
        for (const QString &unitId : std::as_const(sentIds))
            moveUnit(s, *loan, unitIndex(*loan, unitId), dispatch ? QStringLiteral("out") : QStringLiteral("return_handed"),
                     QLatin1String(kind), call);
        manifest.insert(QStringLiteral("status"), QStringLiteral("confirmed"));
        manifest.insert(QStringLiteral("confirmed_by"), nullable(call.claims->value(QStringLiteral("sub"))));
        manifest.insert(QStringLiteral("confirmed_at"), now());
        manifest.insert(QStringLiteral("observed_at"), nullable(call.params.value(QStringLiteral("p_observed_at"))));
        // The copy was taken before the moves, which change the units and movements but not the
        // manifests, so writing it back overwrites nothing newer.
        setArrayItem(*loan, "manifests", index, manifest);
        // One call for the whole manifest: confirming three units at loan revision 8 answers 9,
        // while each unit's own revision rises by one.
        settleStatus(*loan);
        return loanWritten(*loan, {{QStringLiteral("manifest_id"), text(manifest, "manifest_id")}});
    };
}

} // namespace

// Works on a copy, so what is added for the answer is not stored in the loan. The days and the
// delivery note come from the request and the unit details from stock, read afresh at each call.
QJsonObject loanAnswer(const SamplesStandIn &s, const QJsonObject &loan)
{
    QJsonObject answer = loan;
    answer.remove(QStringLiteral("tenant_id"));
    answer.insert(QStringLiteral("loaded"), !s.notLoaded.contains(QStringLiteral("orvo_sample_read_loan")));
    // An unknown request id gives an empty object, which turns the three fields below into nulls
    // instead of failing the read.
    const QJsonObject request = s.requests.value(text(loan, "request_id"));
    for (const char *key : {"requested_collect_on", "requested_return_on", "requested_delivery_note"})
        answer.insert(QLatin1String(key), nullable(request.value(QLatin1String(key))));
    QJsonArray units;
    for (const QJsonValue &u : loan.value(QStringLiteral("units")).toArray()) {
        QJsonObject unit = u.toObject();
        const QJsonObject stock = s.units.value(text(unit, "unit_id").toLower());
        const QJsonObject row = s.stockRow(stock);
        // The loan's units entries are created without a revision, so the current one is added
        // here. It is what the caller sends back as p_unit_revision.
        unit.insert(QStringLiteral("unit_revision"), revisionOf(stock));
        unit.insert(QStringLiteral("piece_name"), row.value(QStringLiteral("piece_name")));
        unit.insert(QStringLiteral("brand_name"), row.value(QStringLiteral("brand_name")));
        unit.insert(QStringLiteral("collection_name"), row.value(QStringLiteral("collection_name")));
        unit.insert(QStringLiteral("size"), row.value(QStringLiteral("size")));
        units.append(unit);
    }
    answer.insert(QStringLiteral("units"), units);
    return answer;
}

// A loan's units go out by opening a dispatch manifest, staging units on it and confirming it.
// They come back through a return manifest or straight to the agency receipt, then are released or
// held. Each write answers the loan's new revision, which the next one must send.
void installLoanProcedures(RestService &rest, const std::shared_ptr<SamplesStandIn> &area)
{
    setRead(rest, area, "orvo_sample_read_loan", {"p_loan"},
            [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *loan = own(s.loans, param(call, "p_loan"), tenant);
                return loan ? RpcResult::value(loanAnswer(s, *loan)) : refusal(QStringLiteral("not_found"));
            });
    setWrite(rest, area, "orvo_sample_open_manifest_revised", {"p_loan", "p_kind", "p_loan_revision"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 LoanStep step = loanAt(s, param(call, "p_loan"), call, tenant);
                 if (step.refusal)
                     return refusal(*step.refusal);
                 const QString kind = param(call, "p_kind");
                 if (kind != QLatin1String("dispatch") && kind != QLatin1String("return"))
                     return refusal(QStringLiteral("phase_conflict"));
                 // Made before the append because the answer also names it; the caller needs the
                 // id to stage and confirm.
                 const QString manifestId = newId();
                 append(*step.loan, "manifests",
                        QJsonObject{{QStringLiteral("manifest_id"), manifestId},
                                    {QStringLiteral("kind"), kind},
                                    {QStringLiteral("status"), QStringLiteral("staging")},
                                    {QStringLiteral("units"), QJsonArray{}},
                                    {QStringLiteral("confirmed_by"), QJsonValue::Null},
                                    {QStringLiteral("confirmed_at"), QJsonValue::Null},
                                    {QStringLiteral("observed_at"), QJsonValue::Null}});
                 // Opening a manifest moves no unit, so the status stays as it is and the revision
                 // is raised directly instead of through settleStatus.
                 setFields(*step.loan, {{QStringLiteral("revision"), revisionOf(*step.loan) + 1}});
                 return loanWritten(*step.loan, {{QStringLiteral("manifest_id"), manifestId}});
             });
    setWrite(rest, area, "orvo_sample_stage_revised",
             {"p_manifest", "p_unit", "p_loan_revision", "p_unit_revision", "p_observed_at"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 ManifestStep step = manifestAt(s, call, tenant);
                 if (step.refusal)
                     return refusal(*step.refusal);
                 QJsonObject *loan = step.loan;
                 const qsizetype index = step.index;
                 QJsonObject manifest = step.manifest;
                 const QString unitId = param(call, "p_unit").toLower();
                 const qsizetype onLoan = unitIndex(*loan, unitId);
                 // A confirmed manifest takes no more units, and a unit that is not on this loan
                 // cannot be staged. This must come before the phase is read, since at() needs a
                 // valid position.
                 if (text(manifest, "status") != QLatin1String("staging") || onLoan < 0)
                     return refusal(QStringLiteral("manifest_unit_invalid"));
                 const QString phase = text(loan->value(QStringLiteral("units")).toArray().at(onLoan).toObject(), "phase");
                 const bool dispatch = text(manifest, "kind") == QLatin1String("dispatch");
                 // A dispatch takes only units still to be prepared, a return only units that are
                 // away. The codes differ as well: the same failed test answers unit_not_in_stock
                 // for a dispatch and manifest_unit_invalid for a return.
                 if (dispatch ? phase != QLatin1String("to_prepare") : !isAway(phase))
                     return refusal(dispatch ? QStringLiteral("unit_not_in_stock") : QStringLiteral("manifest_unit_invalid"));
                 if (call.params.value(QStringLiteral("p_unit_revision")).toInteger(-1) != revisionOf(s.units.value(unitId)))
                     return refusal(QStringLiteral("revision_conflict"));
                 QJsonArray staged = manifest.value(QStringLiteral("units")).toArray();
                 // Staging a unit again keeps its first entry, so confirmation compares against a
                 // list without repeats. The call still succeeds and raises the revision: staging
                 // one unit twice from loan revision 3 leaves one entry and revision 5.
                 if (std::none_of(staged.begin(), staged.end(),
                                  [&](const QJsonValue &u) { return sameId(text(u.toObject(), "unit_id"), unitId); }))
                     staged.append(QJsonObject{{QStringLiteral("unit_id"), unitId},
                                               {QStringLiteral("unit_revision"), revisionOf(s.units.value(unitId))},
                                               {QStringLiteral("observed_at"),
                                                nullable(call.params.value(QStringLiteral("p_observed_at")))}});
                 manifest.insert(QStringLiteral("units"), staged);
                 setArrayItem(*loan, "manifests", index, manifest);
                 // Staging changes neither the unit's phase nor its own revision; only the loan's
                 // revision moves. The unit is moved when the manifest is confirmed.
                 setFields(*loan, {{QStringLiteral("revision"), revisionOf(*loan) + 1}});
                 return loanWritten(*loan, {{QStringLiteral("manifest_id"), text(manifest, "manifest_id")}});
             });
    const QStringList confirmArgs{"p_manifest", "p_units", "p_unit_revisions", "p_loan_revision", "p_observed_at"};
    setWrite(rest, area, "orvo_sample_confirm_dispatch_revised", confirmArgs, confirmManifest("dispatch"));
    setWrite(rest, area, "orvo_sample_confirm_return_revised", confirmArgs, confirmManifest("return"));
    const QStringList unitArgs{"p_unit", "p_loan_revision", "p_unit_revision", "p_observed_at"};
    // The desk also names the unit's loan; the unit alone decides.
    const QStringList loanArg{"p_loan"};
    // Since isAway accepts out as well as return_handed, a unit can be received without a return
    // manifest having been confirmed first.
    setWrite(rest, area, "orvo_sample_agency_receipt_revised", unitArgs,
             unitStep(isAway, QStringLiteral("agency_received"), QStringLiteral("agency_receipt"), false), loanArg);
    // Has no captures, so it converts to the plain function pointer unitStep takes; capturing
    // anything would stop it compiling. Both inspection steps use it, so a unit must be received
    // before it is released or held.
    const auto received = [](const QString &phase) { return phase == QLatin1String("agency_received"); };
    setWrite(rest, area, "orvo_sample_inspect_release_revised", unitArgs,
             unitStep(received, QStringLiteral("inspected_released"), QStringLiteral("inspection_release"), false),
             loanArg);
    setWrite(rest, area, "orvo_sample_inspect_hold_revised", unitArgs + QStringList{"p_kind", "p_note"},
             unitStep(received, QStringLiteral("exception"), QStringLiteral("inspection_hold"), true), loanArg);
    // Loss is open only to units that are away. One still to be prepared or already received
    // answers manifest_unit_invalid.
    setWrite(rest, area, "orvo_sample_record_loss_revised", unitArgs + QStringList{"p_note"},
             unitStep(isAway, QStringLiteral("lost"), QStringLiteral("loss"), true), loanArg);
}

} // namespace orvo::localbackend::samples_standin
