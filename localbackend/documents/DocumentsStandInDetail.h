#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

namespace orvo::localbackend {

class DocumentsStandIn;
class FunctionsService;
class LocalBackend;
class RestService;
struct RpcCall;

// The parts of DocumentsStandIn::install kept in their own files.
void installDocumentSheets(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents);
// orvo-send-call-sheet: mails and pushes a sheet to the audience asked for.
void installCallSheetSendFunction(FunctionsService &functions, RestService *rest,
                                  const std::shared_ptr<DocumentsStandIn> &home);
void installDocumentRenderer(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents);
// The bearer resolution and the withdrawal.
void installDocumentLetterExtras(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents);
// A letter that is neither expired nor withdrawn: it cannot be archived or deleted.
bool documentsLetterIsLive(const QJsonObject &letter);
// Writes the letter columns the letter procedures take from their parameters.
void documentsApplyLetterFields(QJsonObject &row, const RpcCall &call);
// The recipient and bearer columns of a letter to this recipient.
QJsonObject documentsBearerColumns(const DocumentsStandIn &documents, const QString &recipientId);

} // namespace orvo::localbackend
