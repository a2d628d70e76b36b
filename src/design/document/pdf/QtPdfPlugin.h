#pragma once

#include "design/document/PdfPlugin.h"

#include <QObject>

namespace orvo {

// The PDF plugin's root object, over Qt's PDF modules.
class QtPdfPlugin : public QObject, public PdfPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVO_PDF_PLUGIN_IID)
    Q_INTERFACES(orvo::PdfPlugin)

public:
    std::unique_ptr<PdfPages> open(const QByteArray &bytes) override;
    std::unique_ptr<PdfPages> openFile(const QString &path) override;
    PdfPagesView *makeView(const QByteArray &bytes, QWidget *parent) override;
};

} // namespace orvo
