// The document renderer of the documents stand-in, under /api/verify/.
#include "localbackend/documents/DocumentsStandIn.h"

#include "localbackend/LocalBackend.h"
#include "localbackend/Service.h"
#include "localbackend/documents/DocumentsStandInDetail.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/async/OffThread.h"

#include <QPointer>

#include <variant>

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
        // Refusals, planned answers and not-found answers come back as a ready response, while
        // anything that prints comes back as a task. respond sends the first at once;
        // respondWhenReady takes over the second and answers when its coroutine finishes.
        std::variant<HttpResponse, QCoro::Task<HttpResponse>> answered = answer(request);
        if (auto *now = std::get_if<HttpResponse>(&answered))
            responder.respond(std::move(*now));
        else
            responder.respondWhenReady(std::move(std::get<QCoro::Task<HttpResponse>>(answered)));
    }

private:
    // A document is printed on the thread pool: a long one never keeps the
    // stand-in from answering everything else meanwhile.
    std::variant<HttpResponse, QCoro::Task<HttpResponse>> answer(const HttpRequest &request)
    {
        // The method and the bearer are checked before anything is recorded, so a 405 or 401
        // neither lands in renderRequests nor uses up a planned answer.
        if (request.method != QLatin1String("POST"))
            return HttpResponse::json(405, QJsonObject{{"error", "method_not_allowed"}});
        if (!backend() || !backend()->bearerClaims(request).claims)
            return HttpResponse::json(401, QJsonObject{{"error", "unauthorized"}});
        const QString endpoint = subPath(request).mid(1);
        // A body that is not a JSON object becomes an empty one. The endpoint is inserted
        // afterwards, so it replaces any "endpoint" the caller sent.
        QJsonObject body = request.jsonBody().toObject();
        body.insert(QStringLiteral("endpoint"), endpoint);
        // Recorded before any lookup, so renderRequests also holds the requests that end in 404 or
        // 413 and those met by a planned answer.
        m_documents->renderRequests.append(body);
        // Planned answers are used first in, first out, one for each request whatever its
        // endpoint. With a 500 and then a 200 queued, the first two requests get those and the
        // third is really rendered.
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
                    const LetterPrint print = m_documents->letterPrint(letter);
                    // The size is judged before any task starts, so a print that is refused never
                    // reaches the thread pool.
                    if (const std::optional<QString> refusal = printRefusal(print))
                        return tooLarge(*refusal);
                    // The print and the id are handed over as values, since the letters list may
                    // change while the coroutine waits and a reference into it could dangle.
                    return storeWhenPrinted(QPointer<DocumentsRendererService>(this), m_documents, print,
                                            procedure_kit::rowText(letter, "id"));
                }
            }
            return HttpResponse::json(404, QJsonObject{{"error", "Letter not found."}});
        }
        // Each document is printed from what the console sends, as typed.
        if (endpoint == QLatin1String("preview")) {
            const LetterPrint print = m_documents->letterPreviewPrint(body);
            if (const std::optional<QString> refusal = printRefusal(print))
                return tooLarge(*refusal);
            // The print is captured by value because the lambda runs on another thread after this
            // method has returned and its locals are gone.
            return printed([print] { return DocumentsStandIn::printedLetter(print); });
        }
        if (endpoint == QLatin1String("preview-call-sheet")) {
            const SheetPrint print = SheetPrint::fromPreview(body);
            if (const std::optional<QString> refusal = printRefusal(print))
                return tooLarge(*refusal);
            return printed([print] { return DocumentsStandIn::printedSheet(print); });
        }
        // Both endpoints look up the same stored sheet. Only the catering one also needs the
        // dietary records, so it is measured with them and its lambda copies the whole stored
        // sheet, where the other copies just the print.
        if (endpoint == QLatin1String("render-call-sheet") || endpoint == QLatin1String("call-sheet-catering-pdf")) {
            const std::optional<DocumentsStandIn::StoredSheet> stored =
                m_documents->storedSheetPrint(body.value("callSheetId").toString());
            if (!stored)
                return HttpResponse::json(404, QJsonObject{{"error", "Call sheet not found."}});
            const bool catering = endpoint == QLatin1String("call-sheet-catering-pdf");
            if (const std::optional<QString> refusal =
                    catering ? cateringPrintRefusal(stored->print, stored->dietary) : printRefusal(stored->print))
                return tooLarge(*refusal);
            if (catering)
                return printed([sheet = *stored] { return DocumentsStandIn::printedCatering(sheet); });
            return printed([print = stored->print] { return DocumentsStandIn::printedSheet(print); });
        }
        return HttpResponse::json(404, QJsonObject{{"error", "not_found"}});
    }

    static HttpResponse pdf(const QByteArray &bytes) { return HttpResponse::text(200, bytes, "application/pdf"); }

    // 413 with the reason in "error", which the console shows as the preview's failure.
    static HttpResponse tooLarge(const QString &reason)
    {
        // The reason stays in "error" for display, and "code" stays the same for each such refusal
        // so that a caller can test it.
        return HttpResponse::json(413, QJsonObject{{"error", reason}, {"code", "document_too_large"}});
    }

    // Takes the callable by value, so it lives in the coroutine's own frame. Being static, it
    // touches no service member after the wait and needs no check that the service still exists.
    template <typename Print>
    static QCoro::Task<HttpResponse> printed(Print print)
    {
        QCoro::Task<QByteArray> printing = runOffThread(std::move(print));
        const QByteArray bytes = co_await std::move(printing);
        co_return pdf(bytes);
    }

    // The letter is printed away from the serving thread, then stored here,
    // where the stand-in's records live (the print made is reused). A
    // stand-in reset meanwhile took the services it would store through.
    static QCoro::Task<HttpResponse> storeWhenPrinted(QPointer<DocumentsRendererService> self,
                                                      std::shared_ptr<DocumentsStandIn> documents, LetterPrint print,
                                                      QString id)
    {
        QCoro::Task<QByteArray> printing = runOffThread([print] { return DocumentsStandIn::printedLetter(print); });
        // The bytes are dropped here: storeRenderedLetter asks letterPdf for them again once the
        // letter has been found anew.
        co_await std::move(printing);
        // The QPointer turns null if the service was destroyed during the wait. The records
        // themselves are kept alive by the shared pointer, but nothing is written to them in that
        // case.
        if (!self || !self->backend())
            co_return HttpResponse::json(503, QJsonObject{{"error", "The renderer was restarted."}});
        // The letter is looked up again by id, as it may have been moved, edited or deleted during
        // printing. A deleted one falls through to the 404 below.
        for (QJsonObject &letter : documents->letters) {
            if (procedure_kit::sameId(procedure_kit::rowText(letter, "id"), id)) {
                // Storing changes only the row in memory. publish must follow, or the read table
                // would go on showing the letter without its new path and send state.
                documents->storeRenderedLetter(letter);
                documents->publish();
                co_return HttpResponse::json(200, QJsonObject{{"ok", true}});
            }
        }
        co_return HttpResponse::json(404, QJsonObject{{"error", "Letter not found."}});
    }

    std::shared_ptr<DocumentsStandIn> m_documents;
};

} // namespace

void installDocumentRenderer(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents)
{
    backend.setService(std::make_unique<DocumentsRendererService>(documents));
}

} // namespace orvo::localbackend
