#include "localbackend/samples/SamplesStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/realtime/RealtimeService.h"
#include "localbackend/samples/SamplesStandInKit.h"
#include "localbackend/storage/StorageService.h"

#include <QCryptographicHash>
#include <QJsonDocument>

#include <algorithm>
#include <tuple>
#include <vector>

namespace orvo::localbackend {

using namespace procedure_kit;
using namespace samples_standin;

namespace {

constexpr char kKeptAreaName[] = "samples";
constexpr qsizetype kUpdatesKept = 200;
constexpr qsizetype kThreadShown = 100;

// "p_" arguments that are records' ids, compared in lower case.
QString idParam(const RpcCall &call, const char *key)
{
    return param(call, key).toLower();
}

RpcResult written(qint64 revision, const QJsonObject &extra = {})
{
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("revision"), revision);
    return RpcResult::value(answer);
}

// A page of rows after the cursor `after` (the id key of each row).
QJsonObject page(const QList<QJsonObject> &rows, const char *idKey, const QString &after, qint64 limit,
                 bool loaded)
{
    qsizetype start = 0;
    if (!after.isEmpty()) {
        const auto at = std::find_if(rows.begin(), rows.end(),
                                     [&](const QJsonObject &r) { return sameId(text(r, idKey), after); });
        start = at == rows.end() ? rows.size() : (at - rows.begin()) + 1;
    }
    const qint64 size = std::clamp<qint64>(limit, 1, 200);
    QJsonArray items;
    for (qsizetype i = start; i < rows.size() && items.size() < size; ++i)
        items.append(rows[i]);
    QJsonObject answer{{QStringLiteral("loaded"), loaded},
                       {QStringLiteral("limit"), size},
                       {QStringLiteral("items"), items},
                       {QStringLiteral("next_after"), QJsonValue::Null}};
    if (start + items.size() < rows.size())
        answer.insert(QStringLiteral("next_after"), text(rows[start + items.size() - 1], idKey));
    return answer;
}

QJsonObject summaryOf(const QJsonObject &request)
{
    QJsonObject row;
    for (const char *key : {"request_id", "revision", "origin", "status", "brief", "requested_collect_on",
                            "requested_return_on", "member_id", "submitted_at"})
        row.insert(QLatin1String(key), nullable(request.value(QLatin1String(key))));
    return row;
}

QJsonObject progressOf(const SamplesStandIn &s, const QJsonObject &request)
{
    QJsonObject row = summaryOf(request);
    row.insert(QStringLiteral("loaded"), !s.notLoaded.contains(QStringLiteral("orvo_sample_read_request_progress")));
    row.insert(QStringLiteral("tenant_id"), request.value(QStringLiteral("tenant_id")));
    for (const char *key : {"requested_delivery_note", "message"})
        row.insert(QLatin1String(key), nullable(request.value(QLatin1String(key))));
    row.insert(QStringLiteral("lines"), request.value(QStringLiteral("lines")).toArray());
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

QJsonObject lineAt(const QJsonObject &request, qsizetype index)
{
    return request.value(QStringLiteral("lines")).toArray().at(index).toObject();
}

void setLine(QJsonObject &request, qsizetype index, const QJsonObject &line)
{
    QJsonArray lines = request.value(QStringLiteral("lines")).toArray();
    lines[index] = line;
    request.insert(QStringLiteral("lines"), lines);
    request.insert(QStringLiteral("revision"), revisionOf(request) + 1);
    const bool pending = std::any_of(lines.begin(), lines.end(), [](const QJsonValue &l) {
        return l.toObject().value(QStringLiteral("decision")).toString() == QLatin1String("pending");
    });
    if (!pending)
        request.insert(QStringLiteral("status"), QStringLiteral("decided"));
}

// The loan of a request, made when its first line is approved.
QJsonObject &loanFor(SamplesStandIn &s, QJsonObject &request)
{
    QString loanId = text(request, "loan_id");
    if (!s.loans.contains(loanId)) {
        loanId = newId();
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
    return s.loans[loanId];
}

void addLoanUnit(SamplesStandIn &s, QJsonObject &loan, const QJsonObject &unit, const QJsonValue &collect,
                 const QJsonValue &back)
{
    QJsonArray loanUnits = loan.value(QStringLiteral("units")).toArray();
    loanUnits.append(QJsonObject{{QStringLiteral("unit_id"), text(unit, "id")},
                                 {QStringLiteral("phase"), QStringLiteral("to_prepare")},
                                 {QStringLiteral("collect_on"), nullable(collect)},
                                 {QStringLiteral("return_on"), nullable(back)},
                                 {QStringLiteral("reservation_status"), QStringLiteral("held")}});
    loan.insert(QStringLiteral("units"), loanUnits);
    loan.insert(QStringLiteral("revision"), revisionOf(loan) + 1);
    QJsonObject &stock = s.units[text(unit, "id")];
    stock.insert(QStringLiteral("custody"), QStringLiteral("reserved"));
}

// File types by their first bytes.
std::optional<QString> imageType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    return std::nullopt;
}

HttpResponse functionRefusal(int status, const char *code)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error_code"), QLatin1String(code)}});
}

void installCatalogue(RestService &rest, const std::shared_ptr<SamplesStandIn> &area)
{
    const auto stock = [](SamplesStandIn &s, const RpcCall &call, const QString &tenant, bool ordered) {
        const QString procedure = ordered ? QStringLiteral("orvo_sample_list_stock_ordered")
                                          : QStringLiteral("orvo_sample_list_stock");
        const QList<QJsonObject> rows = s.orderedStock(tenant);
        const QString signature = SamplesStandIn::orderSignature(rows);
        const QString after = idParam(call, "p_after");
        // A further page of an order that moved meanwhile would skip or repeat rows.
        if (ordered && !after.isEmpty() && param(call, "p_order_signature") != signature)
            return refusal(QStringLiteral("order_changed"));
        QJsonObject answer = page(rows, "unit_id", after,
                                  call.params.value(QStringLiteral("p_limit")).toInteger(50),
                                  !s.notLoaded.contains(procedure));
        answer.insert(QStringLiteral("order_signature"), signature);
        return RpcResult::value(answer);
    };
    setRead(rest, area, "orvo_sample_list_stock_ordered", {"p_tenant", "p_limit", "p_after", "p_order_signature"},
            [stock](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                return stock(s, call, tenant, true);
            });
    setRead(rest, area, "orvo_sample_list_stock", {"p_tenant", "p_limit", "p_after"},
            [stock](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                return stock(s, call, tenant, false);
            });
    setRead(rest, area, "orvo_sample_read_unit", {"p_unit"},
            [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *unit = own(s.units, idParam(call, "p_unit"), tenant);
                if (!unit)
                    return refusal(QStringLiteral("not_found"));
                QJsonObject detail = s.stockRow(*unit);
                detail.remove(QStringLiteral("order_revision"));
                const QJsonObject piece = s.pieces.value(text(*unit, "piece_id"));
                detail.insert(QStringLiteral("loaded"), !s.notLoaded.contains(QStringLiteral("orvo_sample_read_unit")));
                detail.insert(QStringLiteral("image"), nullable(piece.value(QStringLiteral("image"))));
                detail.insert(QStringLiteral("internal_notes"), nullable(piece.value(QStringLiteral("notes"))));
                detail.insert(QStringLiteral("internal_value"), nullable(piece.value(QStringLiteral("private"))));
                detail.insert(QStringLiteral("condition"), nullable(unit->value(QStringLiteral("condition"))));
                detail.insert(QStringLiteral("label_token"), nullable(unit->value(QStringLiteral("label"))));
                return RpcResult::value(detail);
            });

    setWrite(rest, area, "orvo_sample_upsert_brand", {"p_id", "p_tenant", "p_name", "p_expected"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 const QString id = idParam(call, "p_id");
                 QJsonObject *brand = own(s.brands, id, tenant);
                 if (!brand && s.brands.contains(id))
                     return refusal(QStringLiteral("not_authorized"));
                 if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), brand))
                     return refusal(brand ? QStringLiteral("revision_conflict") : QStringLiteral("not_found"));
                 if (param(call, "p_name").trimmed().isEmpty())
                     return refusal(QStringLiteral("name_required"));
                 QJsonObject record = brand ? *brand : QJsonObject{{QStringLiteral("id"), id},
                                                                   {QStringLiteral("tenant_id"), tenant}};
                 record.insert(QStringLiteral("name"), param(call, "p_name").trimmed());
                 record.insert(QStringLiteral("revision"), revisionOf(record) + 1);
                 s.brands.insert(id, record);
                 return written(revisionOf(record));
             });
    setWrite(rest, area, "orvo_sample_upsert_collection",
             {"p_id", "p_tenant", "p_brand", "p_name", "p_exposed", "p_lor_required", "p_expected"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 const QString id = idParam(call, "p_id");
                 QJsonObject *collection = own(s.collections, id, tenant);
                 if (!own(s.brands, idParam(call, "p_brand"), tenant))
                     return refusal(QStringLiteral("not_found"));
                 if (!collection && s.collections.contains(id))
                     return refusal(QStringLiteral("not_authorized"));
                 if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), collection))
                     return refusal(collection ? QStringLiteral("revision_conflict") : QStringLiteral("not_found"));
                 if (param(call, "p_name").trimmed().isEmpty())
                     return refusal(QStringLiteral("name_required"));
                 QJsonObject record = collection ? *collection
                                                 : QJsonObject{{QStringLiteral("id"), id},
                                                               {QStringLiteral("tenant_id"), tenant}};
                 record.insert(QStringLiteral("brand_id"), idParam(call, "p_brand"));
                 record.insert(QStringLiteral("name"), param(call, "p_name").trimmed());
                 record.insert(QStringLiteral("exposed"), boolParam(call, "p_exposed"));
                 record.insert(QStringLiteral("lor_required"), boolParam(call, "p_lor_required"));
                 record.insert(QStringLiteral("revision"), revisionOf(record) + 1);
                 s.collections.insert(id, record);
                 return written(revisionOf(record));
             });
    setWrite(rest, area, "orvo_sample_upsert_piece",
             {"p_id", "p_tenant", "p_collection", "p_name", "p_description", "p_image", "p_private", "p_notes",
              "p_expected"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 const QString id = idParam(call, "p_id");
                 QJsonObject *piece = own(s.pieces, id, tenant);
                 if (!own(s.collections, idParam(call, "p_collection"), tenant))
                     return refusal(QStringLiteral("not_found"));
                 if (!piece && s.pieces.contains(id))
                     return refusal(QStringLiteral("not_authorized"));
                 if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), piece))
                     return refusal(piece ? QStringLiteral("revision_conflict") : QStringLiteral("not_found"));
                 if (param(call, "p_name").trimmed().isEmpty())
                     return refusal(QStringLiteral("name_required"));
                 QJsonObject record = piece ? *piece
                                            : QJsonObject{{QStringLiteral("id"), id},
                                                          {QStringLiteral("tenant_id"), tenant},
                                                          {QStringLiteral("order_index"), qint64(s.pieces.size())},
                                                          {QStringLiteral("order_revision"), 1}};
                 record.insert(QStringLiteral("collection_id"), idParam(call, "p_collection"));
                 record.insert(QStringLiteral("name"), param(call, "p_name").trimmed());
                 for (const char *key : {"description", "image", "private", "notes"})
                     record.insert(QLatin1String(key), call.params.value(QLatin1String("p_") + QLatin1String(key)));
                 record.insert(QStringLiteral("revision"), revisionOf(record) + 1);
                 s.pieces.insert(id, record);
                 return written(revisionOf(record));
             });
    const auto unitWrite = [](bool create) {
        return [create](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
            const QString id = idParam(call, "p_id");
            QJsonObject *unit = own(s.units, id, tenant);
            if (!own(s.pieces, idParam(call, "p_piece"), tenant))
                return refusal(QStringLiteral("not_found"));
            if ((!unit && s.units.contains(id)) || (!create && !unit))
                return refusal(unit || s.units.contains(id) ? QStringLiteral("not_authorized")
                                                             : QStringLiteral("not_found"));
            if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), unit))
                return refusal(unit ? QStringLiteral("revision_conflict") : QStringLiteral("not_found"));
            QJsonObject record = unit ? *unit
                                      : QJsonObject{{QStringLiteral("id"), id},
                                                    {QStringLiteral("tenant_id"), tenant},
                                                    {QStringLiteral("custody"), QStringLiteral("in_stock")}};
            record.insert(QStringLiteral("piece_id"), idParam(call, "p_piece"));
            for (const char *key : {"size", "reference", "label"})
                record.insert(QLatin1String(key), call.params.value(QLatin1String("p_") + QLatin1String(key)));
            if (call.params.contains(QStringLiteral("p_condition")))
                record.insert(QStringLiteral("condition"), call.params.value(QStringLiteral("p_condition")));
            record.insert(QStringLiteral("revision"), revisionOf(record) + 1);
            s.units.insert(id, record);
            return written(revisionOf(record));
        };
    };
    setWrite(rest, area, "orvo_sample_upsert_unit",
             {"p_id", "p_tenant", "p_piece", "p_size", "p_reference", "p_label", "p_expected"}, unitWrite(true));
    setWrite(rest, area, "orvo_sample_update_unit_metadata",
             {"p_id", "p_tenant", "p_piece", "p_size", "p_condition", "p_reference", "p_label", "p_expected"},
             unitWrite(false));
    setWrite(rest, area, "orvo_sample_set_exposure", {"p_collection", "p_exposed", "p_expected"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 QJsonObject *collection = own(s.collections, idParam(call, "p_collection"), tenant);
                 if (!collection)
                     return refusal(QStringLiteral("not_found"));
                 if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), collection))
                     return refusal(QStringLiteral("revision_conflict"));
                 collection->insert(QStringLiteral("exposed"), boolParam(call, "p_exposed"));
                 collection->insert(QStringLiteral("revision"), revisionOf(*collection) + 1);
                 return written(revisionOf(*collection));
             });
    setWrite(rest, area, "orvo_sample_move_piece", {"p_collection", "p_piece", "p_before", "p_after", "p_expected"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 QJsonObject *piece = own(s.pieces, idParam(call, "p_piece"), tenant);
                 const QJsonObject *target = own(s.pieces, idParam(call, "p_before"), tenant);
                 const QString collection = idParam(call, "p_collection");
                 if (!piece || !target || !sameId(text(*piece, "collection_id"), collection)
                     || !sameId(text(*target, "collection_id"), collection))
                     return refusal(QStringLiteral("not_found"));
                 if (call.params.value(QStringLiteral("p_expected")).toInteger(-1)
                     != piece->value(QStringLiteral("order_revision")).toInteger())
                     return refusal(QStringLiteral("revision_conflict"));
                 // Half a step beside the target; the order keeps whole steps by renumbering.
                 const double place = target->value(QStringLiteral("order_index")).toDouble()
                     + (boolParam(call, "p_after") ? 0.5 : -0.5);
                 piece->insert(QStringLiteral("order_index"), place);
                 piece->insert(QStringLiteral("order_revision"), piece->value(QStringLiteral("order_revision")).toInteger() + 1);
                 return written(piece->value(QStringLiteral("order_revision")).toInteger());
             });

    setWrite(rest, area, "orvo_sample_prepare_catalogue_image", {"p_piece", "p_content_type", "p_byte_size"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 if (!own(s.pieces, idParam(call, "p_piece"), tenant))
                     return refusal(QStringLiteral("not_found"));
                 const QString type = param(call, "p_content_type");
                 if (type != QLatin1String("image/jpeg") && type != QLatin1String("image/png")
                     && type != QLatin1String("image/webp"))
                     return refusal(QStringLiteral("content_type_rejected"));
                 const qint64 size = call.params.value(QStringLiteral("p_byte_size")).toInteger(-1);
                 if (size <= 0)
                     return refusal(QStringLiteral("file_empty"));
                 if (size > SamplesStandIn::kMaxFileBytes)
                     return refusal(QStringLiteral("file_too_large"));
                 const QString fileId = newId();
                 const QString key = QStringLiteral("tenants/%1/catalogue/%2").arg(tenant, fileId);
                 s.files.insert(fileId, QJsonObject{{QStringLiteral("file_id"), fileId},
                                                    {QStringLiteral("tenant_id"), tenant},
                                                    {QStringLiteral("content_type"), type},
                                                    {QStringLiteral("object_key"), key},
                                                    {QStringLiteral("byte_size"), size},
                                                    {QStringLiteral("piece_id"), idParam(call, "p_piece")},
                                                    {QStringLiteral("stored"), false}});
                 return RpcResult::value(QJsonObject{{QStringLiteral("file_id"), fileId},
                                                     {QStringLiteral("content_type"), type},
                                                     {QStringLiteral("object_key"), key}});
             });
    const auto fileHead = [](const QJsonObject &file) {
        return QJsonObject{{QStringLiteral("file_id"), file.value(QStringLiteral("file_id"))},
                           {QStringLiteral("content_type"), file.value(QStringLiteral("content_type"))},
                           {QStringLiteral("object_key"), file.value(QStringLiteral("object_key"))},
                           {QStringLiteral("sha256"), nullable(file.value(QStringLiteral("sha256")))}};
    };
    setRead(rest, area, "orvo_sample_read_catalogue_image", {"p_piece"},
            [fileHead](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *piece = own(s.pieces, idParam(call, "p_piece"), tenant);
                if (!piece)
                    return refusal(QStringLiteral("not_found"));
                const QJsonObject *file = own(s.files, text(*piece, "image_file"), tenant);
                if (!file || !file->value(QStringLiteral("stored")).toBool())
                    return refusal(QStringLiteral("catalogue_image_missing"));
                return RpcResult::value(fileHead(*file));
            });
    setRead(rest, area, "orvo_sample_read_file", {"p_file"},
            [fileHead](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *file = own(s.files, idParam(call, "p_file"), tenant);
                if (!file || !file->value(QStringLiteral("stored")).toBool())
                    return refusal(QStringLiteral("not_found"));
                return RpcResult::value(fileHead(*file));
            });
}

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
                    const QString sa = text(a, "submitted_at"), sb = text(b, "submitted_at");
                    return sa != sb ? sa > sb : text(a, "request_id") < text(b, "request_id");
                });
                return RpcResult::value(page(rows, "request_id", idParam(call, "p_after"),
                                             call.params.value(QStringLiteral("p_limit")).toInteger(50),
                                             !s.notLoaded.contains(QStringLiteral("orvo_sample_list_tenant_requests"))));
            });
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
                for (qsizetype i = qMax<qsizetype>(0, all.size() - kThreadShown); i < all.size(); ++i)
                    latest.append(all[i]);
                return RpcResult::value(
                    QJsonObject{{QStringLiteral("request_id"), text(*r, "request_id")},
                                {QStringLiteral("messages"), latest},
                                {QStringLiteral("has_earlier"), all.size() > kThreadShown},
                                {QStringLiteral("additions_open"), text(*r, "status") == QLatin1String("submitted")},
                                {QStringLiteral("terms"), nullable(r->value(QStringLiteral("terms")))}});
            });
    setRead(rest, area, "orvo_sample_read_line", {"p_line"},
            [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const auto [r, index] = lineOf(s, idParam(call, "p_line"), tenant);
                if (!r)
                    return refusal(QStringLiteral("not_found"));
                const QJsonObject line = lineAt(*r, index);
                const QString unitId = text(line, "requested_unit_id");
                return RpcResult::value(QJsonObject{
                    {QStringLiteral("line_id"), text(line, "line_id")},
                    {QStringLiteral("request_revision"), revisionOf(*r)},
                    {QStringLiteral("unit_id"), unitId},
                    {QStringLiteral("unit_revision"), revisionOf(s.units.value(unitId))}});
            });

    setWrite(rest, area, "orvo_sample_post_context", {"p_request", "p_item", "p_body"},
             [request](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 QJsonObject *r = request(s, call, tenant);
                 if (!r)
                     return refusal(QStringLiteral("not_found"));
                 const QString messageId = newId();
                 QJsonArray messages = r->value(QStringLiteral("messages")).toArray();
                 messages.append(QJsonObject{{QStringLiteral("id"), messageId},
                                             {QStringLiteral("actor_kind"), QStringLiteral("operator")},
                                             {QStringLiteral("body"), param(call, "p_body")},
                                             {QStringLiteral("item_id"), nullable(call.params.value(QStringLiteral("p_item")))},
                                             {QStringLiteral("created_at"), now()}});
                 r->insert(QStringLiteral("messages"), messages);
                 return RpcResult::value(QJsonObject{{QStringLiteral("request_id"), text(*r, "request_id")},
                                                     {QStringLiteral("message_id"), messageId}});
             });
    const auto decide = [](SamplesStandIn &s, const RpcCall &call, const QString &tenant,
                           const std::function<std::optional<QString>(QJsonObject &request, QJsonObject &line)> &apply) {
        auto [r, index] = lineOf(s, idParam(call, "p_line"), tenant);
        if (!r)
            return refusal(QStringLiteral("not_found"));
        QJsonObject line = lineAt(*r, index);
        if (text(line, "decision") != QLatin1String("pending"))
            return refusal(QStringLiteral("phase_conflict"));
        if (const auto refused = apply(*r, line))
            return refusal(*refused);
        setLine(*r, index, line);
        return written(revisionOf(*r));
    };
    setWrite(rest, area, "orvo_sample_approve_revised", {"p_line", "p_request_revision", "p_unit_revision"},
             [decide](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 return decide(s, call, tenant, [&](QJsonObject &asked, QJsonObject &line) -> std::optional<QString> {
                     const QJsonObject unit = s.units.value(text(line, "requested_unit_id"));
                     if (call.params.value(QStringLiteral("p_request_revision")).toInteger(-1) != revisionOf(asked)
                         || call.params.value(QStringLiteral("p_unit_revision")).toInteger(-1) != revisionOf(unit))
                         return QStringLiteral("revision_conflict");
                     if (unit.isEmpty() || text(unit, "custody") != QLatin1String("in_stock"))
                         return QStringLiteral("reservation_overlap");
                     line.insert(QStringLiteral("decision"), QStringLiteral("approved"));
                     line.insert(QStringLiteral("phase"), QStringLiteral("to_prepare"));
                     QJsonObject &loan = loanFor(s, asked);
                     addLoanUnit(s, loan, unit, asked.value(QStringLiteral("requested_collect_on")),
                                 asked.value(QStringLiteral("requested_return_on")));
                     return std::nullopt;
                 });
             });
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
                     const QString value = param(call, day);
                     if (!QDate::fromString(value, Qt::ISODate).isValid())
                         return RpcResult::failure(RestFailure::withCode(
                             QStringLiteral("22008"), QStringLiteral("date/time field value out of range: \"%1\"").arg(value)));
                 }
                 return decide(s, call, tenant, [&](QJsonObject &asked, QJsonObject &line) -> std::optional<QString> {
                     if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), &asked))
                         return QStringLiteral("revision_conflict");
                     const QJsonObject *unit = own(s.units, idParam(call, "p_unit"), text(asked, "tenant_id"));
                     if (!unit)
                         return QStringLiteral("unit_not_found");
                     // The unit offered instead is lent from stock, for days it is free.
                     if (text(*unit, "custody") != QLatin1String("in_stock")
                         || param(call, "p_return") < param(call, "p_collect"))
                         return QStringLiteral("reservation_overlap");
                     const QJsonObject piece = s.pieces.value(text(*unit, "piece_id"));
                     line.insert(QStringLiteral("decision"), QStringLiteral("alternative_offered"));
                     line.insert(QStringLiteral("alternative_unit_id"), text(*unit, "id"));
                     line.insert(QStringLiteral("alternative_piece_name"), piece.value(QStringLiteral("name")));
                     line.insert(QStringLiteral("alternative_size"), nullable(unit->value(QStringLiteral("size"))));
                     line.insert(QStringLiteral("alternative_collect_on"), param(call, "p_collect"));
                     line.insert(QStringLiteral("alternative_return_on"), param(call, "p_return"));
                     return std::nullopt;
                 });
             });
}

void installOverview(RestService &rest, const std::shared_ptr<SamplesStandIn> &area)
{
    setRead(rest, area, "orvo_sample_get_overview", {}, [](SamplesStandIn &s, const RpcCall &, const QString &tenant) {
        qint64 requestsCount = 0, dispatchCount = 0, returnsCount = 0, overdueCount = 0;
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString through = QDate::currentDate().addDays(7).toString(Qt::ISODate);
        QJsonArray items;
        for (const QJsonObject &request : std::as_const(s.requests)) {
            if (!sameId(text(request, "tenant_id"), tenant) || text(request, "status") != QLatin1String("submitted"))
                continue;
            ++requestsCount;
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
                if (phase == QLatin1String("out") || phase == QLatin1String("member_received")) {
                    if (!back.isEmpty() && back <= through)
                        ++returnsCount;
                    if (!back.isEmpty() && back < today)
                        ++overdueCount;
                }
            }
        }
        return RpcResult::value(QJsonObject{{QStringLiteral("as_of"), now()},
                                            {QStringLiteral("returns_through"), through},
                                            {QStringLiteral("requests_count"), requestsCount},
                                            {QStringLiteral("dispatch_count"), dispatchCount},
                                            {QStringLiteral("returns_count"), returnsCount},
                                            {QStringLiteral("overdue_count"), overdueCount},
                                            {QStringLiteral("items"), items}});
    });
}

void installFiles(LocalBackend &backend, const std::shared_ptr<SamplesStandIn> &area)
{
    auto *functions = backend.service<FunctionsService>();
    auto *storage = backend.service<StorageService>();
    auto *rest = backend.service<RestService>();
    if (!functions || !storage || !rest)
        return;
    storage->createBucket(QString::fromLatin1(SamplesStandIn::kFilesBucket));
    // Only the function writes the bucket.
    storage->setWritePolicy(QString::fromLatin1(SamplesStandIn::kFilesBucket),
                            [](const std::optional<QJsonObject> &, const QString &) { return false; });
    functions->setFunction(QString::fromLatin1(SamplesStandIn::kFilesFunction), [area, rest, storage](
                                                                                   const FunctionCall &call) {
        if (!call.claims)
            return functionRefusal(401, "session_expired");
        const std::optional<QString> tenant = rest->hasWorkspaceResolver()
            ? rest->workspaceFor(call.claims)
            : std::optional<QString>(lowerUuid(demo::tenantId()));
        if (!tenant)
            return functionRefusal(403, "not_authorized");
        const QString bucket = QString::fromLatin1(SamplesStandIn::kFilesBucket);
        if (call.request.method == "GET" && call.subPath.startsWith(QLatin1String("/file/"))) {
            const QJsonObject *file = own(area->files, call.subPath.mid(6), *tenant);
            const auto bytes = file && file->value(QStringLiteral("stored")).toBool()
                ? storage->objectData(bucket, text(*file, "object_key"))
                : std::nullopt;
            if (!bytes)
                return functionRefusal(404, "not_found");
            return HttpResponse::text(200, *bytes, text(*file, "content_type").toUtf8());
        }
        if (call.request.method == "POST" && call.subPath == QLatin1String("/upload")) {
            QJsonObject *file = own(area->files, QString::fromUtf8(call.request.header("x-orvo-file-id")), *tenant);
            if (!file)
                return functionRefusal(404, "not_found");
            const QByteArray &bytes = call.request.body;
            if (bytes.isEmpty())
                return functionRefusal(400, "file_empty");
            if (bytes.size() > SamplesStandIn::kMaxFileBytes)
                return functionRefusal(413, "file_too_large");
            // The bytes say what the file is; the declared type must agree.
            const std::optional<QString> type = imageType(bytes);
            if (!type || *type != text(*file, "content_type")
                || QString::fromUtf8(call.request.header("Content-Type")) != *type)
                return functionRefusal(415, "content_type_rejected");
            if (!storage->putObject(bucket, text(*file, "object_key"), bytes, type->toUtf8()))
                return functionRefusal(500, "file_unreadable");
            file->insert(QStringLiteral("stored"), true);
            file->insert(QStringLiteral("sha256"),
                         QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
            if (QJsonObject *piece = own(area->pieces, text(*file, "piece_id"), *tenant)) {
                // The image is a field of the piece: a save made from an
                // older read must be refused, not put the old image back.
                const bool changed = text(*piece, "image_file") != text(*file, "file_id");
                piece->insert(QStringLiteral("image_file"), text(*file, "file_id"));
                piece->insert(QStringLiteral("image"), text(*file, "object_key"));
                if (changed)
                    piece->insert(QStringLiteral("revision"), revisionOf(*piece) + 1);
            }
            area->noteUpdate(*tenant, QStringLiteral("catalogue_image"));
            return HttpResponse::json(201, QJsonObject{{QStringLiteral("file_id"), text(*file, "file_id")}});
        }
        return functionRefusal(404, "not_found");
    });
}

} // namespace

namespace samples_standin {

RpcResult refusal(const QString &code)
{
    return conflict(code == QLatin1String("not_found") ? QStringLiteral("PT404") : QStringLiteral("PT409"), code);
}

std::optional<QString> workspaceOf(const SamplesStandIn &, RestService &rest, const RpcCall &call)
{
    if (!rest.hasWorkspaceResolver())
        return lowerUuid(demo::tenantId());
    const std::optional<QString> workspace = rest.workspaceFor(call.claims);
    return workspace ? std::optional<QString>(workspace->toLower()) : std::nullopt;
}

QJsonObject *own(QHash<QString, QJsonObject> &records, const QString &id, const QString &tenant)
{
    const auto it = records.find(id.toLower());
    if (it == records.end() || !sameId(it->value(QStringLiteral("tenant_id")).toString(), tenant))
        return nullptr;
    return &*it;
}

bool expectedMatches(const QJsonValue &expected, const QJsonObject *record)
{
    if (expected.isNull() || expected.isUndefined())
        return record == nullptr;
    return record && expected.isDouble() && expected.toInteger(-1) == revisionOf(*record);
}

void setRead(RestService &rest, const std::shared_ptr<SamplesStandIn> &s, const char *name, QStringList required,
             Read read)
{
    setProcedure(rest, s, QLatin1String(name), std::move(required), {},
                 [&rest, read = std::move(read), name](SamplesStandIn &area, const RpcCall &call) {
                     const std::optional<QString> tenant = workspaceOf(area, rest, call);
                     if (!tenant)
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     // The workspace is the session's; naming another is refused.
                     if (call.params.contains(QStringLiteral("p_tenant")) && !sameId(param(call, "p_tenant"), *tenant))
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     return read(area, call, *tenant);
                 });
}

void setWrite(RestService &rest, const std::shared_ptr<SamplesStandIn> &s, const char *name, QStringList required,
              Write write, QStringList optional)
{
    required.append(QStringLiteral("p_op"));
    optional.append(QStringLiteral("p_device_token"));
    setProcedure(rest, s, QLatin1String(name), std::move(required), std::move(optional),
                 [&rest, write = std::move(write), name](SamplesStandIn &area, const RpcCall &call) {
                     const std::optional<QString> tenant = workspaceOf(area, rest, call);
                     if (!tenant)
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     if (call.params.contains(QStringLiteral("p_tenant")) && !sameId(param(call, "p_tenant"), *tenant))
                         return refused(QStringLiteral("function ") + QLatin1String(name));
                     const QString op = param(call, "p_op").toLower();
                     if (op.isEmpty())
                         return invalid(QStringLiteral("p_op is required"));
                     QJsonObject arguments = call.params;
                     arguments.remove(QStringLiteral("p_op"));
                     const QString fingerprint = QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact));
                     const QString key = *tenant + QLatin1Char(':') + op;
                     if (const auto kept = area.operations.constFind(key); kept != area.operations.constEnd()) {
                         if (text(*kept, "procedure") != QLatin1String(name) || text(*kept, "fingerprint") != fingerprint)
                             return refusal(QStringLiteral("operation_fingerprint_mismatch"));
                         return RpcResult::value(kept->value(QStringLiteral("answer")));
                     }
                     RpcResult result = write(area, call, *tenant);
                     if (const QJsonValue *answer = result.json()) {
                         area.operations.insert(key, QJsonObject{{QStringLiteral("procedure"), QLatin1String(name)},
                                                                 {QStringLiteral("fingerprint"), fingerprint},
                                                                 {QStringLiteral("answer"), *answer}});
                         area.noteUpdate(*tenant, QLatin1String(name).mid(12));
                     }
                     return result;
                 });
}

} // namespace samples_standin

QJsonObject SamplesStandIn::stockRow(const QJsonObject &unit) const
{
    const QJsonObject piece = pieces.value(text(unit, "piece_id"));
    const QJsonObject collection = collections.value(text(piece, "collection_id"));
    const QJsonObject brand = brands.value(text(collection, "brand_id"));
    return QJsonObject{{QStringLiteral("brand_id"), text(brand, "id")},
                       {QStringLiteral("brand_name"), text(brand, "name")},
                       {QStringLiteral("brand_revision"), revisionOf(brand)},
                       {QStringLiteral("collection_id"), text(collection, "id")},
                       {QStringLiteral("collection_name"), text(collection, "name")},
                       {QStringLiteral("collection_revision"), revisionOf(collection)},
                       {QStringLiteral("order_revision"), nullable(piece.value(QStringLiteral("order_revision")))},
                       {QStringLiteral("exposed"), collection.value(QStringLiteral("exposed")).toBool()},
                       {QStringLiteral("lor_required"), collection.value(QStringLiteral("lor_required")).toBool()},
                       {QStringLiteral("piece_id"), text(piece, "id")},
                       {QStringLiteral("piece_name"), text(piece, "name")},
                       {QStringLiteral("piece_revision"), revisionOf(piece)},
                       {QStringLiteral("description"), nullable(piece.value(QStringLiteral("description")))},
                       {QStringLiteral("unit_id"), text(unit, "id")},
                       {QStringLiteral("unit_revision"), revisionOf(unit)},
                       {QStringLiteral("size"), nullable(unit.value(QStringLiteral("size")))},
                       {QStringLiteral("custody"), text(unit, "custody")},
                       {QStringLiteral("agency_reference"), nullable(unit.value(QStringLiteral("reference")))},
                       {QStringLiteral("image"), nullable(piece.value(QStringLiteral("image")))}};
}

QList<QJsonObject> SamplesStandIn::orderedStock(const QString &tenant) const
{
    // Each row's place read once: the stock is listed on every refresh.
    struct Placed
    {
        QString brand;
        QString collection;
        double place = 0;
        QString unit;
        QJsonObject row;
    };
    std::vector<Placed> placed;
    for (const QJsonObject &unit : units) {
        if (!sameId(text(unit, "tenant_id"), tenant))
            continue;
        QJsonObject row = stockRow(unit);
        const double place = pieces.value(text(row, "piece_id")).value(QStringLiteral("order_index")).toDouble();
        placed.push_back({text(row, "brand_name"), text(row, "collection_name"), place, text(row, "unit_id"), std::move(row)});
    }
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.brand, a.collection, a.place, a.unit) < std::tie(b.brand, b.collection, b.place, b.unit);
    });
    QList<QJsonObject> rows;
    rows.reserve(qsizetype(placed.size()));
    for (Placed &entry : placed)
        rows.append(std::move(entry.row));
    return rows;
}

QString SamplesStandIn::orderSignature(const QString &tenant) const
{
    return orderSignature(orderedStock(tenant));
}

QString SamplesStandIn::orderSignature(const QList<QJsonObject> &ordered)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QJsonObject &row : ordered)
        hash.addData(text(row, "unit_id").toLatin1());
    return QString::fromLatin1(hash.result().toHex().left(16));
}

void SamplesStandIn::noteUpdate(const QString &tenant, const QString &kind)
{
    if (!backend)
        return;
    auto *rest = backend->service<RestService>();
    auto *realtime = backend->service<RealtimeService>();
    const QJsonObject row{{QStringLiteral("id"), newId()},
                          {QStringLiteral("tenant_id"), tenant},
                          {QStringLiteral("kind"), kind},
                          {QStringLiteral("created_at"), now()}};
    if (rest) {
        QJsonArray rows = rest->tableRows(QString::fromLatin1(kUpdatesTable));
        rows.append(row);
        while (rows.size() > kUpdatesKept)
            rows.removeFirst();
        RestService::TableSpec spec;
        spec.columns = {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}};
        spec.workspaceColumn = QStringLiteral("tenant_id");
        rest->setTable(QString::fromLatin1(kUpdatesTable), rows, spec);
    }
    if (realtime)
        realtime->pushPostgresChange(QStringLiteral("public"), QString::fromLatin1(kUpdatesTable),
                                     QStringLiteral("INSERT"), row);
}

namespace {

template <typename Self, typename Visit>
void samplesKeptRecords(Self &self, Visit &&visit)
{
    visit("brands", self.brands);
    visit("collections", self.collections);
    visit("pieces", self.pieces);
    visit("units", self.units);
    visit("files", self.files);
    visit("requests", self.requests);
    visit("loans", self.loans);
    visit("operations", self.operations);
}

} // namespace

QJsonObject SamplesStandIn::saveState() const
{
    QJsonObject state = keptLists([this](auto &&visit) { samplesKeptRecords(*this, visit); }, m_keptLists);
    return m_keptLists.settled(std::move(state));
}

void SamplesStandIn::restoreState(const QJsonObject &state)
{
    takeBackLists(state, [this](auto &&visit) { samplesKeptRecords(*this, visit); });
}

namespace {

QHash<const LocalBackend *, std::weak_ptr<SamplesStandIn>> &installedDesks()
{
    static QHash<const LocalBackend *, std::weak_ptr<SamplesStandIn>> desks;
    return desks;
}

} // namespace

std::shared_ptr<SamplesStandIn> SamplesStandIn::installedOn(const LocalBackend &backend)
{
    return installedDesks().value(&backend).lock();
}

std::shared_ptr<SamplesStandIn> SamplesStandIn::install(LocalBackend &backend)
{
    auto area = std::make_shared<SamplesStandIn>();
    area->backend = &backend;
    installedDesks().insert(&backend, area);
    auto *rest = backend.service<RestService>();
    if (!rest)
        return area;
    keepArea(*rest, area, QString::fromLatin1(kKeptAreaName));
    RestService::TableSpec spec;
    spec.columns = {{QStringLiteral("id"), ColumnType::Uuid}, {QStringLiteral("tenant_id"), ColumnType::Uuid}};
    spec.workspaceColumn = QStringLiteral("tenant_id");
    rest->setTable(QString::fromLatin1(kUpdatesTable), QJsonArray{}, spec);
    installCatalogue(*rest, area);
    installRequests(*rest, area);
    installLoanProcedures(*rest, area);
    installOverview(*rest, area);
    installFiles(backend, area);
    return area;
}

} // namespace orvo::localbackend
