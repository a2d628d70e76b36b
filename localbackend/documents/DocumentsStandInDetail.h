#pragma once

#include <QJsonObject>

#include <memory>

namespace orvo::localbackend {

class DocumentsStandIn;
class LocalBackend;
class RestService;

// The parts of DocumentsStandIn::install kept in their own files.
void installDocumentSheets(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents);
void installDocumentRenderer(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents);
// The bearer resolution and the withdrawal.
void installDocumentLetterExtras(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents);
// A letter that is neither expired nor withdrawn: it cannot be archived or deleted.
bool documentsLetterIsLive(const QJsonObject &letter);

} // namespace orvo::localbackend
