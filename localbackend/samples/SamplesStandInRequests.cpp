// The requests' procedures (list, progress, share, requester, thread, the
// line decisions) and the desk's overview.
#include "localbackend/samples/SamplesStandInKit.h"

#include <QDate>
#include <QJsonArray>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace orvo::localbackend::samples_standin {

using namespace procedure_kit;

namespace {

// The most messages the thread read returns at once; longer threads are cut to the newest ones and
// flagged with has_earlier.
constexpr qsizetype kThreadShown = 100;

// Gives each row the same nine keys, with null where the request has no value, so a client need
// not tell a missing key from an empty field. The list returns these rows and progressOf extends
// them.
QJsonObject summaryOf(const QJsonObject &request)
{
    QJsonObject row;
    for (const char *key : {"request_id", "revision", "origin", "status", "brief", "requested_collect_on",
                            "requested_return_on", "member_id", "submitted_at"})
        row.insert(QLatin1String(key), nullable(request.value(QLatin1String(key))));
    return row;
}

// Builds on the summary and adds the lines and a short form of the loan. The loan is looked up at
// each call, so its revision and status are the current ones, not those at the time of approval.
QJsonObject progressOf(const SamplesStandIn &s, const QJsonObject &request)
{
    QJsonObject row = summaryOf(request);
    row.insert(QStringLiteral("loaded"), !s.notLoaded.contains(QStringLiteral("orvo_sample_read_request_progress")));
    row.insert(QStringLiteral("tenant_id"), request.value(QStringLiteral("tenant_id")));
    for (const char *key : {"requested_delivery_note", "message"})
        row.insert(QLatin1String(key), nullable(request.value(QLatin1String(key))));
    row.insert(QStringLiteral("lines"), request.value(QStringLiteral("lines")).toArray());
    // Set first so that the key is present either way. It stays null until a line has been
    // approved, because only loanFor gives a request its loan_id.
    row.insert(QStringLiteral("loan"), QJsonValue::Null);
    const QString loanId = text(request, "loan_id");
    if (const auto loan = s.loans.constFind(loanId); loan != s.loans.constEnd())
        row.insert(QStringLiteral("loan"), QJsonObject{{QStringLiteral("loan_id"), loanId},
                                                       {QStringLiteral("revision"), revisionOf(*loan)},
                                                       {QStringLiteral("status"), text(*loan, "status")}});
    return row;
}

// The line of a request in the workspace, by line id.
std::pair<QJsonObject *, qsizetype> lineOf(SamplesStandIn &s, const QString &lineId, const QString &tenant)
{
    // Lines live inside their requests, so this scans each request of the workspace. It returns
    // the stored request and a position, not a pointer to the line, because toArray yields a
    // separate array.
    for (auto it = s.requests.begin(); it != s.requests.end(); ++it) {
        if (!sameId(text(*it, "tenant_id"), tenant))
            continue;
        const QJsonArray lines = it->value(QStringLiteral("lines")).toArray();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (sameId(text(lines[i].toObject(), "line_id"), lineId))
                return {&*it, i};
        }
    }
    return {nullptr, -1};
}

// Returns a copy; to store a changed line, pass it to setLine with the same index. The index must
// come from lineOf on this request.
QJsonObject lineAt(const QJsonObject &request, qsizetype index)
{
    return request.value(QStringLiteral("lines")).toArray().at(index).toObject();
}

// Stores a decided line and raises the request's revision by one, so other callers holding the
// earlier number are refused. It is also where a request becomes decided, which makes it the last
// step of each line decision.
void setLine(QJsonObject &request, qsizetype index, const QJsonObject &line)
{
    QJsonArray lines = request.value(QStringLiteral("lines")).toArray();
    lines[index] = line;
    QJsonObject fields{{QStringLiteral("lines"), lines}, {QStringLiteral("revision"), revisionOf(request) + 1}};
    // Judged on the array that already holds the new line. With one line approved and one pending
    // the status is kept; declining the second makes it decided. An offered alternative counts as
    // a decision too, as only pending holds the request open.
    const bool pending = std::any_of(lines.begin(), lines.end(), [](const QJsonValue &l) {
        return l.toObject().value(QStringLiteral("decision")).toString() == QLatin1String("pending");
    });
    if (!pending)
        fields.insert(QStringLiteral("status"), QStringLiteral("decided"));
    setFields(request, fields);
}

// The loan of a request, made when its first line is approved.
QJsonObject &loanFor(SamplesStandIn &s, QJsonObject &request)
{
    // Later approvals find the id stored by the first one, so all approved lines of a request
    // share a single loan.
    QString loanId = text(request, "loan_id");
    if (!s.loans.contains(loanId)) {
        loanId = newId();
        // Links the two records both ways: progressOf reaches the loan through this id, and
        // loanAnswer reaches the request through the loan's request_id. The request's revision is
        // not raised here, as setLine does that at the end of the decision.
        request.insert(QStringLiteral("loan_id"), loanId);
        s.loans.insert(loanId, QJsonObject{{QStringLiteral("loan_id"), loanId},
                                           {QStringLiteral("tenant_id"), request.value(QStringLiteral("tenant_id"))},
                                           {QStringLiteral("revision"), 1},
                                           {QStringLiteral("status"), QStringLiteral("preparing")},
                                           {QStringLiteral("request_id"), text(request, "request_id")},
                                           {QStringLiteral("brief"), nullable(request.value(QStringLiteral("brief")))},
                                           {QStringLiteral("units"), QJsonArray{}},
                                           {QStringLiteral("manifests"), QJsonArray{}},
                                           {QStringLiteral("movements"), QJsonArray{}},
                                           {QStringLiteral("incidents"), QJsonArray{}}});
    }
    // A reference into s.loans, looked up after the insertion because inserting can move the
    // stored records. Use it before anything else is added to s.loans.
    return s.loans[loanId];
}

// Puts a unit on the loan in the phase that a dispatch manifest accepts and reserves it in stock.
// The loan's revision goes up by one, so a new loan created at 1 stands at 2 after its first unit.
void addLoanUnit(SamplesStandIn &s, QJsonObject &loan, const QJsonObject &unit, const QJsonValue &collect,
                 const QJsonValue &back)
{
    QJsonArray loanUnits = loan.value(QStringLiteral("units")).toArray();
    loanUnits.append(QJsonObject{{QStringLiteral("unit_id"), text(unit, "id")},
                                 {QStringLiteral("phase"), QStringLiteral("to_prepare")},
                                 {QStringLiteral("collect_on"), nullable(collect)},
                                 {QStringLiteral("return_on"), nullable(back)},
                                 {QStringLiteral("reservation_status"), QStringLiteral("held")}});
    setFields(loan, {{QStringLiteral("units"), loanUnits}, {QStringLiteral("revision"), revisionOf(loan) + 1}});
    // The unit passed in is the caller's copy, so the change goes through s.units. Once custody is
    // reserved, a further approval or offer of the same unit is refused, since both require
    // in_stock.
    setFields(s.units[text(unit, "id")], {{QStringLiteral("custody"), QStringLiteral("reserved")}});
}

} // namespace

// Registers the reads first, then the writes. The three line decisions all pass through decide,
// which holds their common checks and stores the line, so each supplies only its own conditions
// and changes.
void installRequests(RestService &rest, const std::shared_ptr<SamplesStandIn> &area)
{
    setRead(rest, area, "orvo_sample_list_tenant_requests", {"p_tenant", "p_limit", "p_after"},
            [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                QList<QJsonObject> rows;
                for (const QJsonObject &request : std::as_const(s.requests)) {
                    if (sameId(text(request, "tenant_id"), tenant))
                        rows.append(summaryOf(request));
                }
                // Newest first, the id breaking ties, so pages never shift.
                std::sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
                    // The times are compared as text, which follows time order as long as they
                    // share one fixed format. A request without one reads as empty text and comes
                    // after the dated ones.
                    const QString sa = text(a, "submitted_at"), sb = text(b, "submitted_at");
                    return sa != sb ? sa > sb : text(a, "request_id") < text(b, "request_id");
                });
                // The cursor is a request id, not an offset, so it depends on the order set above.
                // A limit that is null or not a whole number becomes 50.
                return RpcResult::value(page(rows, "request_id", idParam(call, "p_after"),
                                             call.params.value(QStringLiteral("p_limit")).toInteger(50),
                                             !s.notLoaded.contains(QStringLiteral("orvo_sample_list_tenant_requests"))));
            });
    // The shared lookup for procedures that take p_request. A request of another workspace gives
    // null just as an unknown id does, so both answer not_found and the caller cannot tell them
    // apart.
    const auto request = [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
        return own(s.requests, idParam(call, "p_request"), tenant);
    };
    setRead(rest, area, "orvo_sample_read_request_progress", {"p_request"},
            [request](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *r = request(s, call, tenant);
                return r ? RpcResult::value(progressOf(s, *r)) : refusal(QStringLiteral("not_found"));
            });
    setRead(rest, area, "orvo_sample_read_request", {"p_request"},
            [request](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *r = request(s, call, tenant);
                if (!r)
                    return refusal(QStringLiteral("not_found"));
                // A request without shared material answers null.
                return RpcResult::value(nullable(r->value(QStringLiteral("share"))));
            });
    setRead(rest, area, "orvo_sample_read_requester", {"p_request"},
            [request](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *r = request(s, call, tenant);
                if (!r)
                    return refusal(QStringLiteral("not_found"));
                // Answers only who asked. A member without a stored name gives a null name rather
                // than a refusal.
                return RpcResult::value(QJsonObject{
                    {QStringLiteral("request_id"), text(*r, "request_id")},
                    {QStringLiteral("member_id"), r->value(QStringLiteral("member_id"))},
                    {QStringLiteral("name"), nullable(r->value(QStringLiteral("member_name")))}});
            });
    setRead(rest, area, "orvo_sample_read_context", {"p_request"},
            [request](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *r = request(s, call, tenant);
                if (!r)
                    return refusal(QStringLiteral("not_found"));
                const QJsonArray all = r->value(QStringLiteral("messages")).toArray();
                QJsonArray latest;
                // Starts far enough in to leave the newest messages, oldest of them first. With
                // 130 messages it runs from 30 to 129 and has_earlier is true; with 100 it starts
                // at 0 and has_earlier is false. qMax keeps a shorter thread from starting below
                // zero.
                for (qsizetype i = qMax<qsizetype>(0, all.size() - kThreadShown); i < all.size(); ++i)
                    latest.append(all[i]);
                // additions_open follows the request's status, so it turns false once setLine has
                // marked the request decided.
                return RpcResult::value(
                    QJsonObject{{QStringLiteral("request_id"), text(*r, "request_id")},
                                {QStringLiteral("messages"), latest},
                                {QStringLiteral("has_earlier"), all.size() > kThreadShown},
                                {QStringLiteral("additions_open"), text(*r, "status") == QLatin1String("submitted")},
                                {QStringLiteral("terms"), nullable(r->value(QStringLiteral("terms")))}});
            });
    // Answers the request's and the unit's current revisions together, which are the two numbers
    // the approval must send back.
    setRead(rest, area, "orvo_sample_read_line", {"p_line"},
            [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                // The index means something only when r is set; for an unknown line it is -1, so
                // the null test has to come before lineAt.
                const auto [r, index] = lineOf(s, idParam(call, "p_line"), tenant);
                if (!r)
                    return refusal(QStringLiteral("not_found"));
                const QJsonObject line = lineAt(*r, index);
                // A unit id that s.units does not hold yields an empty record below, and so a
                // unit_revision of 0 rather than a refusal.
                const QString unitId = text(line, "requested_unit_id");
                return RpcResult::value(QJsonObject{
                    {QStringLiteral("line_id"), text(line, "line_id")},
                    {QStringLiteral("request_revision"), revisionOf(*r)},
                    {QStringLiteral("unit_id"), unitId},
                    {QStringLiteral("unit_revision"), revisionOf(s.units.value(unitId))}});
            });

    // Adds a message from the desk to the request's thread. It takes no expected revision and sets
    // only the messages, so posting does not compete with line decisions the way setLine does.
    setWrite(rest, area, "orvo_sample_post_context", {"p_request", "p_item", "p_body"},
             [request](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 QJsonObject *r = request(s, call, tenant);
                 if (!r)
                     return refusal(QStringLiteral("not_found"));
                 // Kept in a variable because it is stored with the message and also answered, so
                 // the caller can recognise its own message in the thread.
                 const QString messageId = newId();
                 QJsonArray messages = r->value(QStringLiteral("messages")).toArray();
                 messages.append(QJsonObject{{QStringLiteral("id"), messageId},
                                             {QStringLiteral("actor_kind"), QStringLiteral("operator")},
                                             {QStringLiteral("body"), param(call, "p_body")},
                                             {QStringLiteral("item_id"), nullable(call.params.value(QStringLiteral("p_item")))},
                                             {QStringLiteral("created_at"), now()}});
                 setFields(*r, {{QStringLiteral("messages"), messages}});
                 return RpcResult::value(QJsonObject{{QStringLiteral("request_id"), text(*r, "request_id")},
                                                     {QStringLiteral("message_id"), messageId}});
             });
    // Runs the steps the decisions share: find the line, require it to be pending, let apply check
    // and edit, then store. apply returns a code to refuse or nothing to accept.
    const auto decide = [](SamplesStandIn &s, const RpcCall &call, const QString &tenant,
                           const std::function<std::optional<QString>(QJsonObject &request, QJsonObject &line)> &apply) {
        auto [r, index] = lineOf(s, idParam(call, "p_line"), tenant);
        if (!r)
            return refusal(QStringLiteral("not_found"));
        // apply edits this copy, so a refused decision leaves the stored line unchanged. The
        // request it receives is the stored one, however, so apply must finish its checks before
        // it changes the request.
        QJsonObject line = lineAt(*r, index);
        // A line is decided once. Repeating a decision, or declining after an approval, answers
        // phase_conflict.
        if (text(line, "decision") != QLatin1String("pending"))
            return refusal(QStringLiteral("phase_conflict"));
        if (const auto refused = apply(*r, line))
            return refusal(*refused);
        setLine(*r, index, line);
        // Read after setLine, so the answer carries the raised revision, which the caller needs to
        // decide the request's next line.
        return written(revisionOf(*r));
    };
    // For example, take a request at revision 4 with two pending lines. The first approval creates
    // the loan, leaves it at revision 2 and answers 5; the second adds its unit to the same loan,
    // now at 3, answers 6 and makes the request decided.
    setWrite(rest, area, "orvo_sample_approve_revised", {"p_line", "p_request_revision", "p_unit_revision"},
             [decide](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 return decide(s, call, tenant, [&](QJsonObject &asked, QJsonObject &line) -> std::optional<QString> {
                     const QJsonObject unit = s.units.value(text(line, "requested_unit_id"));
                     // Checks both the request and the unit, since the unit can change through
                     // other requests or loans while this request stays the same. Outdated numbers
                     // are reported before availability is judged.
                     if (call.params.value(QStringLiteral("p_request_revision")).toInteger(-1) != revisionOf(asked)
                         || call.params.value(QStringLiteral("p_unit_revision")).toInteger(-1) != revisionOf(unit))
                         return QStringLiteral("revision_conflict");
                     if (unit.isEmpty() || text(unit, "custody") != QLatin1String("in_stock"))
                         return QStringLiteral("reservation_overlap");
                     line.insert(QStringLiteral("decision"), QStringLiteral("approved"));
                     line.insert(QStringLiteral("phase"), QStringLiteral("to_prepare"));
                     // Follows all the refusals on purpose: loanFor may create a loan and write
                     // its id into the request, and a refusal after that would leave an empty loan
                     // behind.
                     QJsonObject &loan = loanFor(s, asked);
                     addLoanUnit(s, loan, unit, asked.value(QStringLiteral("requested_collect_on")),
                                 asked.value(QStringLiteral("requested_return_on")));
                     return std::nullopt;
                 });
             });
    // Declining touches neither stock nor loans, so only the request's revision is compared, sent
    // here as p_expected instead of p_request_revision.
    setWrite(rest, area, "orvo_sample_decline_line", {"p_line", "p_expected"},
             [decide](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 return decide(s, call, tenant, [&](QJsonObject &asked, QJsonObject &line) -> std::optional<QString> {
                     if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), &asked))
                         return QStringLiteral("revision_conflict");
                     line.insert(QStringLiteral("decision"), QStringLiteral("declined"));
                     return std::nullopt;
                 });
             });
    setWrite(rest, area, "orvo_sample_offer_alternative", {"p_line", "p_unit", "p_collect", "p_return", "p_expected"},
             [decide](SamplesStandIn &s, const RpcCall &call, const QString &tenant) -> RpcResult {
                 // The days are date parameters: one that names no day fails as the database casts it.
                 for (const char *day : {"p_collect", "p_return"}) {
                     // Checked before the line is looked up, so a bad day is reported even when
                     // the line does not exist. 30 February has the right form but names no day,
                     // so it fails here with code 22008.
                     const QString value = param(call, day);
                     if (!QDate::fromString(value, Qt::ISODate).isValid())
                         return RpcResult::failure(RestFailure::withCode(
                             QStringLiteral("22008"), QStringLiteral("date/time field value out of range: \"%1\"").arg(value)));
                 }
                 return decide(s, call, tenant, [&](QJsonObject &asked, QJsonObject &line) -> std::optional<QString> {
                     if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), &asked))
                         return QStringLiteral("revision_conflict");
                     // The unit must belong to the workspace of the request. Its custody is tested
                     // next, and the two days are compared as text, which works because the ISO
                     // form puts year, month and day in order. Returning on the day of collection
                     // is accepted; an earlier return is refused.
                     const QJsonObject *unit = own(s.units, idParam(call, "p_unit"), text(asked, "tenant_id"));
                     if (!unit)
                         return QStringLiteral("unit_not_found");
                     // The unit offered instead is lent from stock, for days it is free.
                     if (text(*unit, "custody") != QLatin1String("in_stock")
                         || param(call, "p_return") < param(call, "p_collect"))
                         return QStringLiteral("reservation_overlap");
                     const QJsonObject piece = s.pieces.value(text(*unit, "piece_id"));
                     // Only the line changes: the offered unit is not reserved and no loan is
                     // made. Because the decision is no longer pending, the line cannot then be
                     // approved or declined through decide.
                     line.insert(QStringLiteral("decision"), QStringLiteral("alternative_offered"));
                     line.insert(QStringLiteral("alternative_unit_id"), text(*unit, "id"));
                     // The piece name and size are copied into the line, so a reader of the
                     // request sees the offer without looking up the unit.
                     line.insert(QStringLiteral("alternative_piece_name"), piece.value(QStringLiteral("name")));
                     line.insert(QStringLiteral("alternative_size"), nullable(unit->value(QStringLiteral("size"))));
                     line.insert(QStringLiteral("alternative_collect_on"), param(call, "p_collect"));
                     line.insert(QStringLiteral("alternative_return_on"), param(call, "p_return"));
                     return std::nullopt;
                 });
             });
}

// Computes the desk's figures afresh from the requests and loans at each read, with nothing
// stored. Requests are counted one by one, but dispatches, returns and overdue items are counted
// per unit, so a loan with three units to prepare adds three.
void installOverview(RestService &rest, const std::shared_ptr<SamplesStandIn> &area)
{
    setRead(rest, area, "orvo_sample_get_overview", {}, [](SamplesStandIn &s, const RpcCall &, const QString &tenant) {
        qint64 requestsCount = 0, dispatchCount = 0, returnsCount = 0, overdueCount = 0;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Both limits are ISO text, so they compare directly with the stored return_on. If today
        // is the 10th, this is the 17th: a unit due on the 9th counts as a return and as overdue,
        // one due on the 10th or 17th as a return only, one due on the 18th as neither.
        const QString through = QDate::currentDate().addDays(7).toString(Qt::ISODate);
        QJsonArray items;
        for (const QJsonObject &request : std::as_const(s.requests)) {
            // Only submitted requests are listed and counted; one drops out when its last pending
            // line is decided.
            if (!sameId(text(request, "tenant_id"), tenant) || text(request, "status") != QLatin1String("submitted"))
                continue;
            ++requestsCount;
            // The title falls back to the fixed text only when the brief is missing or not a
            // string; an empty brief is shown as it is.
            items.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("request")},
                                     {QStringLiteral("id"), text(request, "request_id")},
                                     {QStringLiteral("title"), request.value(QStringLiteral("brief")).toString(
                                                                   QStringLiteral("Untitled request"))},
                                     {QStringLiteral("due_on"), nullable(request.value(QStringLiteral("requested_collect_on")))}});
        }
        for (const QJsonObject &loan : std::as_const(s.loans)) {
            if (!sameId(text(loan, "tenant_id"), tenant))
                continue;
            for (const QJsonValue &u : loan.value(QStringLiteral("units")).toArray()) {
                const QJsonObject unit = u.toObject();
                const QString phase = text(unit, "phase");
                const QString back = text(unit, "return_on");
                if (phase == QLatin1String("to_prepare"))
                    ++dispatchCount;
                // Narrower than isAway in the loan procedures: a unit in return_handed has already
                // been given back, so it no longer counts as due or overdue. Units without a
                // return day are left out of both counts.
                if (phase == QLatin1String("out") || phase == QLatin1String("member_received")) {
                    if (!back.isEmpty() && back <= through)
                        ++returnsCount;
                    if (!back.isEmpty() && back < today)
                        ++overdueCount;
                }
            }
        }
        // Sends returns_through along with the counts, so the client can show which day
        // returns_count reaches without working out the seven days itself.
        return RpcResult::value(QJsonObject{{QStringLiteral("as_of"), now()},
                                            {QStringLiteral("returns_through"), through},
                                            {QStringLiteral("requests_count"), requestsCount},
                                            {QStringLiteral("dispatch_count"), dispatchCount},
                                            {QStringLiteral("returns_count"), returnsCount},
                                            {QStringLiteral("overdue_count"), overdueCount},
                                            {QStringLiteral("items"), items}});
    });
}

} // namespace orvo::localbackend::samples_standin
