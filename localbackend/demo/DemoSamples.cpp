// The demo supplier's Samples desk: three brands with eight collections,
// 300 units with a drawn catalogue image per piece, fifteen requests (nine
// waiting for review) and six loans in every step from preparing to
// inspection, one with a discrepancy found at the hand-back. Seeded once: a
// state folder keeps what the desk changed.
#include "localbackend/LocalBackend.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/rest/ProcedureKit.h"
#include "localbackend/samples/SamplesStandIn.h"
#include "localbackend/storage/StorageService.h"

#include <QDate>
#include <QJsonArray>
#include <QStringList>

namespace orvo::localbackend::demo {

namespace {

using demo_directory_detail::drawnOnce;
using demo_directory_detail::pngImage;
using demo_directory_detail::stableId;

constexpr int kUnits = 300;
constexpr int kUnitsPerPiece = 3;

QString idFor(const QString &what)
{
    return stableId(QStringLiteral("samples:") + what).toString(QUuid::WithoutBraces).toLower();
}

QString day(int fromToday)
{
    return QDate::currentDate().addDays(fromToday).toString(Qt::ISODate);
}

QByteArray pieceImage(int piece)
{
    return drawnOnce(QStringLiteral("sample-piece:%1").arg(piece), [piece] {
        const quint8 hue = quint8(37 * piece);
        return pngImage(48, 64, [hue](int x, int y, quint8 *rgb) {
            const bool garment = x > 10 && x < 38 && y > 8 && y < 58;
            rgb[0] = garment ? hue : 236;
            rgb[1] = garment ? quint8(120 + y) : 232;
            rgb[2] = garment ? quint8(200 - x) : 224;
        });
    });
}

void seedCatalogue(SamplesStandIn &s, StorageService *storage, const QString &tenant)
{
    const QStringList brandNames{"Maison Verel", "Atelier Nord", "Studio Calder"};
    const QStringList collectionNames{"Spring 2026", "Resort 2026", "Autumn 2026", "Capsule",
                                      "Archive",     "Bridal",      "Menswear",    "Pre-Fall"};
    const QStringList kinds{"Wool coat", "Silk dress", "Linen shirt", "Leather boot", "Knit top",
                            "Tailored trouser", "Evening gown", "Denim jacket"};
    const QStringList sizes{"XS", "S", "M", "L", "36", "38", "40"};
    for (int b = 0; b < brandNames.size(); ++b) {
        const QString id = idFor(QStringLiteral("brand:%1").arg(b));
        s.brands.insert(id, QJsonObject{{"id", id}, {"tenant_id", tenant}, {"name", brandNames[b]}, {"revision", 1}});
    }
    for (int c = 0; c < collectionNames.size(); ++c) {
        const QString id = idFor(QStringLiteral("collection:%1").arg(c));
        s.collections.insert(id, QJsonObject{{"id", id},
                                             {"tenant_id", tenant},
                                             {"brand_id", idFor(QStringLiteral("brand:%1").arg(c % 3))},
                                             {"name", collectionNames[c]},
                                             {"exposed", c % 3 != 2},
                                             {"lor_required", c % 2 == 0},
                                             {"revision", 1}});
    }
    const QString bucket = QString::fromLatin1(SamplesStandIn::kFilesBucket);
    for (int p = 0; p < kUnits / kUnitsPerPiece; ++p) {
        const QString pieceId = idFor(QStringLiteral("piece:%1").arg(p));
        const QString fileId = idFor(QStringLiteral("image:%1").arg(p));
        const QString key = QStringLiteral("tenants/%1/catalogue/%2").arg(tenant, fileId);
        const QByteArray image = pieceImage(p);
        if (storage)
            storage->putObject(bucket, key, image, "image/png");
        s.files.insert(fileId, QJsonObject{{"file_id", fileId},
                                           {"tenant_id", tenant},
                                           {"content_type", "image/png"},
                                           {"object_key", key},
                                           {"byte_size", image.size()},
                                           {"piece_id", pieceId},
                                           {"stored", true}});
        s.pieces.insert(pieceId, QJsonObject{{"id", pieceId},
                                             {"tenant_id", tenant},
                                             {"collection_id", idFor(QStringLiteral("collection:%1").arg(p % 8))},
                                             {"name", QStringLiteral("%1 %2").arg(kinds[p % kinds.size()]).arg(p + 1)},
                                             {"description", p % 4 == 0 ? QJsonValue(QJsonValue::Null)
                                                                        : QJsonValue(QStringLiteral("Runway sample"))},
                                             {"image", key},
                                             {"image_file", fileId},
                                             {"order_index", double(p)},
                                             {"order_revision", 1},
                                             {"revision", 1}});
        for (int u = 0; u < kUnitsPerPiece; ++u) {
            const int n = p * kUnitsPerPiece + u;
            const QString unitId = idFor(QStringLiteral("unit:%1").arg(n));
            s.units.insert(unitId, QJsonObject{{"id", unitId},
                                               {"tenant_id", tenant},
                                               {"piece_id", pieceId},
                                               {"size", sizes[n % sizes.size()]},
                                               {"reference", QStringLiteral("OV-%1").arg(n + 1, 4, 10, QLatin1Char('0'))},
                                               {"label", QStringLiteral("L%1").arg(n + 1)},
                                               {"condition", "Good"},
                                               {"custody", "in_stock"},
                                               {"revision", 1}});
        }
    }
}

QJsonObject line(const SamplesStandIn &s, const QString &requestKey, int n, const QString &decision)
{
    const QString unitId = idFor(QStringLiteral("unit:%1").arg(n));
    const QJsonObject unit = s.units.value(unitId);
    const QJsonObject row = s.stockRow(unit);
    return QJsonObject{{"line_id", idFor(requestKey + QStringLiteral(":line:%1").arg(n))},
                       {"requested_unit_id", unitId},
                       {"requested_piece_id", row.value("piece_id")},
                       {"decision", decision},
                       {"requested_piece_name", row.value("piece_name")},
                       {"requested_brand_name", row.value("brand_name")},
                       {"requested_collection_name", row.value("collection_name")},
                       {"requested_size", row.value("size")},
                       {"phase", decision == QLatin1String("approved") ? QJsonValue("to_prepare") : QJsonValue(QJsonValue::Null)}};
}

void seedRequests(SamplesStandIn &s, const QString &tenant)
{
    const QStringList members{"Ines Maro", "Theo Lund", "Aya Kerr", "Jonas Ebb", "Lea Vantor"};
    const QStringList briefs{"Spring cover story", "Resort lookbook", "Editorial: quiet tailoring", "Street portraits",
                             "Bridal special", "Denim feature", "Evening wear shoot", "Archive revisited",
                             "Knitwear close-ups", "Capsule campaign", "Menswear edit", "Leather goods",
                             "Pre-fall preview", "Gallery opening looks", "Festival styling"};
    // Loans: the phase each loan's units stand in, and the manifests behind it.
    const QStringList loanPhases{"to_prepare", "out", "member_received", "return_handed", "agency_received", "out"};
    for (int r = 0; r < briefs.size(); ++r) {
        const QString key = QStringLiteral("request:%1").arg(r);
        const QString requestId = idFor(key);
        const bool decided = r < loanPhases.size();
        const int first = 10 + r * 7;
        QJsonArray lines;
        for (int l = 0; l < 2 + r % 2; ++l)
            lines.append(line(s, key, first + l, decided ? QStringLiteral("approved") : QStringLiteral("pending")));
        const QString member = members[r % members.size()];
        QJsonObject request{{"request_id", requestId},
                            {"tenant_id", tenant},
                            {"revision", 1},
                            {"origin", r == 14 ? "manual" : "member"},
                            {"status", decided ? "decided" : "submitted"},
                            {"brief", briefs[r]},
                            {"requested_collect_on", day(decided ? -10 + r : 3 + r)},
                            {"requested_return_on", day(decided ? -2 + 2 * r : 10 + r)},
                            {"requested_delivery_note", r % 3 == 0 ? QJsonValue("Courier to the studio") : QJsonValue(QJsonValue::Null)},
                            {"message", QStringLiteral("Hello, could we borrow these for %1?").arg(briefs[r].toLower())},
                            {"member_id", idFor(QStringLiteral("member:%1").arg(r % members.size()))},
                            {"member_name", member},
                            {"submitted_at", QDate::currentDate().addDays(-20 + r).startOfDay(Qt::UTC).toString(Qt::ISODate)},
                            {"lines", lines},
                            {"terms", QJsonObject{{"shoot_on", day(5 + r)},
                                                  {"photographer", "Mara Holt"},
                                                  {"shoot_location", "Studio 4, Harbour Street"},
                                                  {"delivery_method", r % 2 ? "courier" : "collection"},
                                                  {"delivery_address", QJsonObject{{"address_line_1", "12 Harbour Street"},
                                                                                   {"city", "London"},
                                                                                   {"postal_code", "E1 6AN"},
                                                                                   {"country", "GB"}}}}},
                            {"messages", QJsonArray{QJsonObject{{"id", idFor(key + ":message:0")},
                                                                {"actor_kind", "member"},
                                                                {"body", "Thanks! Happy to send our letter & call sheet."},
                                                                {"item_id", QJsonValue::Null},
                                                                {"created_at", procedure_kit::now()}}}}};
        if (r % 4 != 3) {
            request.insert("share", QJsonObject{
                                        {"request_id", requestId},
                                        {"brief", briefs[r]},
                                        {"references", QJsonArray{QJsonObject{{"note", "Mood board"}, {"file_id", QJsonValue::Null}}}},
                                        {"evidence", QJsonArray{QJsonObject{{"kind", "orvo_lor"}, {"trust", "orvo_verified"}}}},
                                        {"looks", QJsonArray{QJsonObject{{"name", "Look 1"}, {"items", QJsonArray{}}}}}});
        }
        if (decided) {
            const QString loanId = idFor(QStringLiteral("loan:%1").arg(r));
            const QString phase = loanPhases[r];
            QJsonArray units, manifests, movements;
            QJsonArray staged;
            for (const QJsonValue &l : lines) {
                const QString unitId = l.toObject().value("requested_unit_id").toString();
                units.append(QJsonObject{{"unit_id", unitId},
                                         {"phase", phase},
                                         {"collect_on", request.value("requested_collect_on")},
                                         {"return_on", request.value("requested_return_on")},
                                         {"reservation_status", "held"}});
                staged.append(QJsonObject{{"unit_id", unitId}, {"unit_revision", 1}, {"observed_at", QJsonValue::Null}});
                QJsonObject &stock = s.units[unitId];
                stock.insert("custody", phase == QLatin1String("to_prepare") ? "reserved"
                                        : phase == QLatin1String("agency_received") ? "received_uninspected"
                                                                                     : "out");
                if (phase != QLatin1String("to_prepare"))
                    movements.append(QJsonObject{{"movement_id", idFor(unitId + ":dispatch")},
                                                 {"unit_id", unitId},
                                                 {"kind", "dispatch"},
                                                 {"actor_kind", "operator"},
                                                 {"observed_at", procedure_kit::now()},
                                                 {"accepted_at", procedure_kit::now()}});
            }
            // What the member and the agency recorded as the loan went on.
            if (phase == QLatin1String("member_received") || phase == QLatin1String("return_handed")) {
                const QString unitId = lines.first().toObject().value("requested_unit_id").toString();
                movements.append(QJsonObject{{"movement_id", idFor(unitId + ":member_receipt")},
                                             {"unit_id", unitId},
                                             {"kind", "member_receipt"},
                                             {"actor_kind", "member"},
                                             {"observed_at", procedure_kit::now()},
                                             {"accepted_at", procedure_kit::now()}});
            }
            QJsonArray incidents;
            if (phase == QLatin1String("return_handed"))
                incidents.append(QJsonObject{{"incident_id", idFor(loanId + ":incident")},
                                             {"unit_id", lines.last().toObject().value("requested_unit_id")},
                                             {"kind", "discrepancy"},
                                             {"note", "The belt was not in the returned bag"},
                                             {"open", true}});
            if (phase != QLatin1String("to_prepare"))
                manifests.append(QJsonObject{{"manifest_id", idFor(loanId + ":dispatch")},
                                             {"kind", "dispatch"},
                                             {"status", "confirmed"},
                                             {"units", staged},
                                             {"confirmed_at", procedure_kit::now()},
                                             {"observed_at", procedure_kit::now()}});
            if (phase == QLatin1String("return_handed") || phase == QLatin1String("agency_received"))
                manifests.append(QJsonObject{{"manifest_id", idFor(loanId + ":return")},
                                             {"kind", "return"},
                                             {"status", "confirmed"},
                                             {"units", staged},
                                             {"confirmed_at", procedure_kit::now()},
                                             {"observed_at", procedure_kit::now()}});
            s.loans.insert(loanId, QJsonObject{{"loan_id", loanId},
                                               {"tenant_id", tenant},
                                               {"revision", 3},
                                               {"status", phase == QLatin1String("to_prepare") ? "preparing" : "open"},
                                               {"request_id", requestId},
                                               {"brief", briefs[r]},
                                               {"units", units},
                                               {"manifests", manifests},
                                               {"movements", movements},
                                               {"incidents", incidents}});
            request.insert("loan_id", loanId);
        }
        s.requests.insert(requestId, request);
    }
}

} // namespace

void installSamples(LocalBackend &backend)
{
    auto *rest = backend.service<RestService>();
    if (!rest)
        return;
    const bool kept = procedure_kit::hasKeptArea(*rest, QStringLiteral("samples"));
    const std::shared_ptr<SamplesStandIn> samples = SamplesStandIn::install(backend);
    if (kept)
        return;
    const QString tenant = tenantId().toString(QUuid::WithoutBraces).toLower();
    seedCatalogue(*samples, backend.service<StorageService>(), tenant);
    seedRequests(*samples, tenant);
}

} // namespace orvo::localbackend::demo
