#pragma once

#include <memory>

namespace orvo::localbackend {

class DocumentsStandIn;
class LocalBackend;
class RestService;

// The parts of DocumentsStandIn::install kept in their own files.
void installDocumentSheets(RestService &rest, const std::shared_ptr<DocumentsStandIn> &documents);
void installDocumentRenderer(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents);

} // namespace orvo::localbackend
