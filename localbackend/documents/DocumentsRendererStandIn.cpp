// The document renderer of the documents stand-in, under /api/verify/.
#include "localbackend/documents/DocumentsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/Service.h"
#include "localbackend/documents/DocumentsStandInDetail.h"
#include "localbackend/rest/ProcedureKit.h"

namespace orvo::localbackend {

namespace {

// The renderer speaks for the maker's site, not the project: it asks for no
// project key, only the user's bearer.
class DocumentsRendererService : public Service
{
public:
    explicit DocumentsRendererService(std::shared_ptr<DocumentsStandIn> documents)
        : Service(QStringLiteral("/api/verify"))
        , m_documents(std::move(documents))
    {
    }

    bool needsApiKey(const HttpRequest &) const override { return false; }

    void handle(const HttpRequest &request, Responder responder) override
    {
        responder.respond(answer(request));
    }

private:
    HttpResponse answer(const HttpRequest &request)
    {
        if (request.method != QLatin1String("POST"))
            return HttpResponse::json(405, QJsonObject{{"error", "method_not_allowed"}});
        if (!backend() || !backend()->bearerClaims(request).claims)
            return HttpResponse::json(401, QJsonObject{{"error", "unauthorized"}});
        const QString endpoint = subPath(request).mid(1);
        QJsonObject body = request.jsonBody().toObject();
        body.insert(QStringLiteral("endpoint"), endpoint);
        m_documents->renderRequests.append(body);
        if (!m_documents->rendererPlans.empty()) {
            const DocumentsStandIn::RendererAnswer planned = m_documents->rendererPlans.front();
            m_documents->rendererPlans.pop_front();
            HttpResponse response = HttpResponse::text(planned.status, planned.body, "application/json");
            if (!planned.location.isEmpty())
                response.setHeader("Location", planned.location);
            return response;
        }
        if (endpoint == QLatin1String("render")) {
            for (QJsonObject &letter : m_documents->letters) {
                if (procedure_kit::sameId(procedure_kit::rowText(letter, "id"), body.value("credentialId").toString())) {
                    m_documents->storeRenderedLetter(letter);
                    m_documents->publish();
                    return HttpResponse::json(200, QJsonObject{{"ok", true}});
                }
            }
            return HttpResponse::json(404, QJsonObject{{"error", "Letter not found."}});
        }
        // Each document is printed from what the console sends, as typed.
        if (endpoint == QLatin1String("preview"))
            return pdf(m_documents->letterPreviewPdf(body));
        if (endpoint == QLatin1String("preview-call-sheet"))
            return pdf(m_documents->callSheetPreviewPdf(body));
        if (endpoint == QLatin1String("render-call-sheet") || endpoint == QLatin1String("call-sheet-catering-pdf")) {
            const std::optional<QByteArray> stored = m_documents->storedCallSheetPdf(
                body.value("callSheetId").toString(), endpoint == QLatin1String("call-sheet-catering-pdf"));
            if (!stored)
                return HttpResponse::json(404, QJsonObject{{"error", "Call sheet not found."}});
            return pdf(*stored);
        }
        return HttpResponse::json(404, QJsonObject{{"error", "not_found"}});
    }

    static HttpResponse pdf(const QByteArray &bytes) { return HttpResponse::text(200, bytes, "application/pdf"); }

    std::shared_ptr<DocumentsStandIn> m_documents;
};

} // namespace

void installDocumentRenderer(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents)
{
    backend.setService(std::make_unique<DocumentsRendererService>(documents));
}

} // namespace orvo::localbackend
