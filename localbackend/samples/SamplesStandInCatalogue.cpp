// The catalogue's procedures (stock, brands, collections, pieces, units,
// their order and catalogue images) and the files function over its bucket.
#include "localbackend/HttpResponse.h"
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/functions/FunctionsService.h"
#include "localbackend/samples/SamplesStandInKit.h"
#include "localbackend/storage/StorageService.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <optional>

namespace orvo::localbackend::samples_standin {

using namespace procedure_kit;

namespace {

// File types by their first bytes.
std::optional<QString> imageType(const QByteArray &bytes)
{
    // Three bytes are enough here, since JPEG files differ from the fourth byte on.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    // The whole eight-byte PNG signature is compared, so a file that merely has the letters PNG
    // near its start does not pass.
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("image/png");
    // RIFF is a container shared with other formats such as WAV and AVI, so the form name after
    // the four length bytes, at offset 8, has to say WEBP as well.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("image/webp");
    // Empty, short or unknown content ends here, and the upload turns the missing value into a
    // 415.
    return std::nullopt;
}

// The files function answers with its own HTTP status and an "error_code" field, whereas the
// procedures below refuse through refusal().
HttpResponse functionRefusal(int status, const char *code)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("error_code"), QLatin1String(code)}});
}

} // namespace

// In the handlers, own() finds a record for the caller's workspace or gives null. The upserts read
// a null together with contains() as an id already taken by another workspace, and refuse it
// instead of overwriting that record.
void installCatalogue(RestService &rest, const std::shared_ptr<SamplesStandIn> &area)
{
    // One body serves both listings. The flag picks the name looked up in notLoaded and decides
    // whether a further page is checked against the order signature.
    const auto stock = [](SamplesStandIn &s, const RpcCall &call, const QString &tenant, bool ordered) {
        const QString procedure = ordered ? QStringLiteral("orvo_sample_list_stock_ordered")
                                          : QStringLiteral("orvo_sample_list_stock");
        const QList<QJsonObject> units = s.orderedUnits(tenant);
        // The ids stay parallel to the units: the index that page() hands to the row callback is
        // used on the unit list, so filtering or sorting one list alone would join the wrong rows.
        QStringList ids;
        ids.reserve(units.size());
        for (const QJsonObject &unit : units)
            ids.append(text(unit, "id"));
        // The signature covers the ids of the whole workspace, not those of the page, so pages of
        // one listing share it as long as the order stands.
        const QString signature = SamplesStandIn::orderSignature(ids);
        // An empty "p_after" asks for the first page, which has no earlier signature to compare.
        // The caller takes the signature from that answer and sends it back with the last id to
        // get the next page.
        const QString after = idParam(call, "p_after");
        // A further page of an order that moved meanwhile would skip or repeat rows.
        if (ordered && !after.isEmpty() && param(call, "p_order_signature") != signature)
            return refusal(QStringLiteral("order_changed"));
        // Only the page's rows are joined.
        QJsonObject answer = page(ids, [&s, &units](qsizetype i) { return s.stockRow(units.at(i)); }, after,
                                  call.params.value(QStringLiteral("p_limit")).toInteger(50),
                                  !s.notLoaded.contains(procedure));
        answer.insert(QStringLiteral("order_signature"), signature);
        return RpcResult::value(answer);
    };
    setRead(rest, area, "orvo_sample_list_stock_ordered", {"p_tenant", "p_limit", "p_after", "p_order_signature"},
            [stock](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                return stock(s, call, tenant, true);
            });
    // This listing takes no signature, so paging on after a move is not refused here; the answer
    // still carries the current signature.
    setRead(rest, area, "orvo_sample_list_stock", {"p_tenant", "p_limit", "p_after"},
            [stock](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                return stock(s, call, tenant, false);
            });
    setRead(rest, area, "orvo_sample_read_unit", {"p_unit"},
            [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                const QJsonObject *unit = own(s.units, idParam(call, "p_unit"), tenant);
                if (!unit)
                    return refusal(QStringLiteral("not_found"));
                // The detail starts from the same joined row the listings use, so shared fields
                // agree between list and detail. The fields added below are not taken from that
                // row but from the piece and unit records.
                QJsonObject detail = s.stockRow(*unit);
                detail.remove(QStringLiteral("order_revision"));
                // value() gives an empty object when the piece is absent, so the lookups below
                // find undefined values rather than failing. QJsonObject drops a key inserted as
                // undefined, which is why these values go through nullable().
                const QJsonObject piece = s.pieces.value(text(*unit, "piece_id"));
                detail.insert(QStringLiteral("loaded"), !s.notLoaded.contains(QStringLiteral("orvo_sample_read_unit")));
                detail.insert(QStringLiteral("image"), nullable(piece.value(QStringLiteral("image"))));
                // The answer's names differ from the stored ones: "notes" goes out as
                // "internal_notes", "private" as "internal_value" and the unit's "label" as
                // "label_token".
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
                 // A mismatch has two meanings. With a brand present, the caller worked from
                 // another revision; with none, the caller expected a record that does not exist,
                 // hence "not_found".
                 if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), brand))
                     return refusal(brand ? QStringLiteral("revision_conflict") : QStringLiteral("not_found"));
                 if (param(call, "p_name").trimmed().isEmpty())
                     return refusal(QStringLiteral("name_required"));
                 // The edit is made on a copy and inserted whole. own() points into the hash, and
                 // inserting a new key may rehash it, so the pointer must not be used after the
                 // insert.
                 QJsonObject record = brand ? *brand : QJsonObject{{QStringLiteral("id"), id},
                                                                   {QStringLiteral("tenant_id"), tenant}};
                 // The list is built before setFields touches the record, so the new revision
                 // counts from the old one: a brand at revision 3 is stored, and answered, as 4.
                 setFields(record, {{QStringLiteral("name"), param(call, "p_name").trimmed()},
                                    {QStringLiteral("revision"), revisionOf(record) + 1}});
                 s.brands.insert(id, record);
                 return written(revisionOf(record));
             });
    setWrite(rest, area, "orvo_sample_upsert_collection",
             {"p_id", "p_tenant", "p_brand", "p_name", "p_exposed", "p_lor_required", "p_expected"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 const QString id = idParam(call, "p_id");
                 QJsonObject *collection = own(s.collections, id, tenant);
                 // The brand is checked before the collection's own id, so a brand that is not the
                 // workspace's gives "not_found" whatever the id is.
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
                 // Both flags are written on each save, so a save can overwrite what the exposure
                 // procedure set. The revision they share is what lets a save based on an older
                 // read be detected.
                 setFields(record, {{QStringLiteral("brand_id"), idParam(call, "p_brand")},
                                    {QStringLiteral("name"), param(call, "p_name").trimmed()},
                                    {QStringLiteral("exposed"), boolParam(call, "p_exposed")},
                                    {QStringLiteral("lor_required"), boolParam(call, "p_lor_required")},
                                    {QStringLiteral("revision"), revisionOf(record) + 1}});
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
                 // A new piece takes the count of pieces across all workspaces as its place: with
                 // 5 in one and 7 in another, the next gets 12. "order_revision" is kept apart
                 // from "revision", so a move does not make an open edit of the piece conflict,
                 // nor an edit a move.
                 QJsonObject record = piece ? *piece
                                            : QJsonObject{{QStringLiteral("id"), id},
                                                          {QStringLiteral("tenant_id"), tenant},
                                                          {QStringLiteral("order_index"), qint64(s.pieces.size())},
                                                          {QStringLiteral("order_revision"), 1}};
                 // The collection is written again on each save, so a save can move the piece to
                 // another collection of the workspace. Its "order_index" is not touched.
                 QJsonObject fields{{QStringLiteral("collection_id"), idParam(call, "p_collection")},
                                    {QStringLiteral("name"), param(call, "p_name").trimmed()},
                                    {QStringLiteral("revision"), revisionOf(record) + 1}};
                 // The values are stored as sent, without trimming or conversion. One missing from
                 // the call is undefined and adds no key to the fields, while an explicit null is
                 // passed on to the record.
                 for (const char *key : {"description", "image", "private", "notes"})
                     fields.insert(QLatin1String(key), call.params.value(QLatin1String("p_") + QLatin1String(key)));
                 setFields(record, fields);
                 s.pieces.insert(id, record);
                 return written(revisionOf(record));
             });
    // Builds the handler for both unit procedures. With create false, an unknown id is refused;
    // with create true, it makes a new unit.
    const auto unitWrite = [](bool create) {
        return [create](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
            const QString id = idParam(call, "p_id");
            QJsonObject *unit = own(s.units, id, tenant);
            if (!own(s.pieces, idParam(call, "p_piece"), tenant))
                return refusal(QStringLiteral("not_found"));
            // An id held by another workspace gives "not_authorized" for both procedures. An id
            // held by nobody gives "not_found" for the metadata update and goes on to creation for
            // the upsert.
            if ((!unit && s.units.contains(id)) || (!create && !unit))
                return refusal(unit || s.units.contains(id) ? QStringLiteral("not_authorized")
                                                             : QStringLiteral("not_found"));
            if (!expectedMatches(call.params.value(QStringLiteral("p_expected")), unit))
                return refusal(unit ? QStringLiteral("revision_conflict") : QStringLiteral("not_found"));
            // Custody is set just once, when the unit is made. Later saves start from the stored
            // record and so leave it alone, for example while the unit is out on loan.
            QJsonObject record = unit ? *unit
                                      : QJsonObject{{QStringLiteral("id"), id},
                                                    {QStringLiteral("tenant_id"), tenant},
                                                    {QStringLiteral("custody"), QStringLiteral("in_stock")}};
            QJsonObject fields{{QStringLiteral("piece_id"), idParam(call, "p_piece")},
                               {QStringLiteral("revision"), revisionOf(record) + 1}};
            for (const char *key : {"size", "reference", "label"})
                fields.insert(QLatin1String(key), call.params.value(QLatin1String("p_") + QLatin1String(key)));
            // The upsert does not declare "p_condition", so a unit saved through it keeps the
            // condition it had.
            if (call.params.contains(QStringLiteral("p_condition")))
                fields.insert(QStringLiteral("condition"), call.params.value(QStringLiteral("p_condition")));
            setFields(record, fields);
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
                 // The collection is known to exist, so it is edited in place through the pointer
                 // and needs no insert. Raising the same revision as the upsert makes an older
                 // collection form conflict after an exposure change.
                 setFields(*collection, {{QStringLiteral("exposed"), boolParam(call, "p_exposed")},
                                         {QStringLiteral("revision"), revisionOf(*collection) + 1}});
                 return written(revisionOf(*collection));
             });
    setWrite(rest, area, "orvo_sample_move_piece", {"p_collection", "p_piece", "p_before", "p_after", "p_expected"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 QJsonObject *piece = own(s.pieces, idParam(call, "p_piece"), tenant);
                 // "p_before" names the target piece for both directions. Here "p_after" is a flag
                 // for the side of the target, not an id as in the listings.
                 const QJsonObject *target = own(s.pieces, idParam(call, "p_before"), tenant);
                 const QString collection = idParam(call, "p_collection");
                 if (!piece || !target || !sameId(text(*piece, "collection_id"), collection)
                     || !sameId(text(*target, "collection_id"), collection))
                     return refusal(QStringLiteral("not_found"));
                 // A move is checked against "order_revision", not "revision". A missing or
                 // non-integer "p_expected" becomes -1, which matches no piece, since the count
                 // starts at 1.
                 if (call.params.value(QStringLiteral("p_expected")).toInteger(-1)
                     != piece->value(QStringLiteral("order_revision")).toInteger())
                     return refusal(QStringLiteral("revision_conflict"));
                 // Half a step beside the target; the order keeps whole steps by renumbering.
                 const double place = target->value(QStringLiteral("order_index")).toDouble()
                     + (boolParam(call, "p_after") ? 0.5 : -0.5);
                 // Beside a target at 4, the piece gets 4.5 to follow it or 3.5 to precede it, so
                 // no neighbour has to be rewritten here.
                 setFields(*piece, {{QStringLiteral("order_index"), place},
                                    {QStringLiteral("order_revision"),
                                     piece->value(QStringLiteral("order_revision")).toInteger() + 1}});
                 // Read again after the change, this is the new order revision, the one the next
                 // move of the piece must expect.
                 return written(piece->value(QStringLiteral("order_revision")).toInteger());
             });

    // First of two steps: this reserves an id and an object key, and the upload then sends the
    // bytes under that id. The piece keeps its present image until the upload succeeds.
    setWrite(rest, area, "orvo_sample_prepare_catalogue_image", {"p_piece", "p_content_type", "p_byte_size"},
             [](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                 if (!own(s.pieces, idParam(call, "p_piece"), tenant))
                     return refusal(QStringLiteral("not_found"));
                 // These are the three types imageType can recognise. Allowing another one here
                 // would prepare files that the upload then refuses, so both places must change
                 // together.
                 const QString type = param(call, "p_content_type");
                 if (type != QLatin1String("image/jpeg") && type != QLatin1String("image/png")
                     && type != QLatin1String("image/webp"))
                     return refusal(QStringLiteral("content_type_rejected"));
                 // A missing or non-integer size becomes -1 and is refused as empty, like zero.
                 const qint64 size = call.params.value(QStringLiteral("p_byte_size")).toInteger(-1);
                 if (size <= 0)
                     return refusal(QStringLiteral("file_empty"));
                 // The limit itself is allowed: 8388608 bytes pass, 8388609 do not. The upload
                 // applies the same limit to the body it receives.
                 if (size > SamplesStandIn::kMaxFileBytes)
                     return refusal(QStringLiteral("file_too_large"));
                 const QString fileId = newId();
                 const QString key = QStringLiteral("tenants/%1/catalogue/%2").arg(tenant, fileId);
                 // "stored" stays false until the bytes are in the bucket, and the readers below
                 // and the download treat such a file as absent.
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
    // Both file readers answer through this, so tenant, piece, size and the stored flag stay out
    // of the answer. The hash is written by the upload, and nullable() covers a record without
    // one.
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
                // The lookup follows "image_file", which holds the file's id; "image" holds the
                // object key and cannot find the record.
                const QJsonObject *file = own(s.files, text(*piece, "image_file"), tenant);
                if (!file || !file->value(QStringLiteral("stored")).toBool())
                    return refusal(QStringLiteral("catalogue_image_missing"));
                return RpcResult::value(fileHead(*file));
            });
    setRead(rest, area, "orvo_sample_read_file", {"p_file"},
            [fileHead](SamplesStandIn &s, const RpcCall &call, const QString &tenant) {
                // A file that was prepared but not uploaded gets the same answer as an unknown
                // one.
                const QJsonObject *file = own(s.files, idParam(call, "p_file"), tenant);
                if (!file || !file->value(QStringLiteral("stored")).toBool())
                    return refusal(QStringLiteral("not_found"));
                return RpcResult::value(fileHead(*file));
            });
}

void installFiles(LocalBackend &backend, const std::shared_ptr<SamplesStandIn> &area)
{
    auto *functions = backend.service<FunctionsService>();
    auto *storage = backend.service<StorageService>();
    auto *rest = backend.service<RestService>();
    // The function needs all three services. If one is missing, neither the bucket nor the
    // function is set up.
    if (!functions || !storage || !rest)
        return;
    storage->createBucket(QString::fromLatin1(SamplesStandIn::kFilesBucket));
    // Only the function writes the bucket.
    storage->setWritePolicy(QString::fromLatin1(SamplesStandIn::kFilesBucket),
                            [](const std::optional<QJsonObject> &, const QString &) { return false; });
    // The shared pointer keeps the records alive as long as the function is registered. The two
    // services are held as raw pointers, so they must outlive the registration.
    functions->setFunction(QString::fromLatin1(SamplesStandIn::kFilesFunction), [area, rest, storage](
                                                                                   const FunctionCall &call) {
        if (!call.claims)
            return functionRefusal(401, "session_expired");
        // Without a resolver, each signed-in caller works in the demo workspace, so the 403 below
        // can come just from a resolver that finds none.
        const std::optional<QString> tenant = rest->hasWorkspaceResolver()
            ? rest->workspaceFor(call.claims)
            : std::optional<QString>(lowerUuid(demo::tenantId()));
        if (!tenant)
            return functionRefusal(403, "not_authorized");
        const QString bucket = QString::fromLatin1(SamplesStandIn::kFilesBucket);
        if (call.request.method == "GET" && call.subPath.startsWith(QLatin1String("/file/"))) {
            // Cuts the six characters of "/file/", so "/file/ab12" looks up "ab12".
            const QJsonObject *file = own(area->files, call.subPath.mid(6), *tenant);
            // An unknown file, one not yet uploaded and one whose object is gone all end in the
            // same 404. Bytes can exist only if the file was found, which is why it may be
            // dereferenced after the check.
            const auto bytes = file && file->value(QStringLiteral("stored")).toBool()
                ? storage->objectData(bucket, text(*file, "object_key"))
                : std::nullopt;
            if (!bytes)
                return functionRefusal(404, "not_found");
            return HttpResponse::text(200, *bytes, text(*file, "content_type").toUtf8());
        }
        if (call.request.method == "POST" && call.subPath == QLatin1String("/upload")) {
            // The header carries the id from the prepare step. The pointer stays valid to the end
            // because nothing is inserted into the files here.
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
            // The detected type, the type declared at preparation and the request header must be
            // the same. The header is compared whole, so "image/png; charset=utf-8" is refused for
            // a PNG.
            if (!type || *type != text(*file, "content_type")
                || QString::fromUtf8(call.request.header("Content-Type")) != *type)
                return functionRefusal(415, "content_type_rejected");
            // The object is written before any record changes, so a failed write leaves the file's
            // flag and the piece as they were.
            if (!storage->putObject(bucket, text(*file, "object_key"), bytes, type->toUtf8()))
                return functionRefusal(500, "file_unreadable");
            // The hash is taken from the received bytes, and a repeated upload under the same id
            // replaces both the object and its hash.
            setFields(*file, {{QStringLiteral("stored"), true},
                              {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(
                                                             bytes, QCryptographicHash::Sha256).toHex())}});
            // If the piece is no longer found, the file is still stored and the upload still
            // succeeds.
            if (QJsonObject *piece = own(area->pieces, text(*file, "piece_id"), *tenant)) {
                // The image is a field of the piece: a save made from an
                // older read must be refused, not put the old image back.
                QJsonObject fields{{QStringLiteral("image_file"), text(*file, "file_id")},
                                   {QStringLiteral("image"), text(*file, "object_key")}};
                // The revision rises only when the piece gets a different file. A piece at 7 goes
                // to 8 on the first upload, and sending the same file again leaves it at 8.
                if (text(*piece, "image_file") != text(*file, "file_id"))
                    fields.insert(QStringLiteral("revision"), revisionOf(*piece) + 1);
                setFields(*piece, fields);
            }
            // Listeners are told after both records have changed, so one that reads back at once
            // finds the new image.
            area->noteUpdate(*tenant, QStringLiteral("catalogue_image"));
            return HttpResponse::json(201, QJsonObject{{QStringLiteral("file_id"), text(*file, "file_id")}});
        }
        // Any other method or path ends here, after the session and workspace checks, so a caller
        // without a session gets 401 even for an unknown path.
        return functionRefusal(404, "not_found");
    });
}

} // namespace orvo::localbackend::samples_standin
