#pragma once

// What the PDF plugin gives the console, and nothing of Qt's PDF modules: the
// plugin builds from this header and Qt alone, and the console never links
// those modules, so a start does not map them.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <QtPlugin>

#include <functional>
#include <memory>

namespace orvo {

// One PDF, loaded to the end. Not for two threads at once.
class PdfPages
{
public:
    virtual ~PdfPages() = default;

    virtual int pageCount() const = 0;
    // A page's size in points (zero-based page).
    virtual QSizeF pagePointSize(int page) const = 0;
    virtual QImage render(int page, QSize size) = 0;
};

// The pages of a PDF one under the other, scrolled, fitted to the view until
// zoomed. An empty view for bytes that are no PDF.
class PdfPagesView : public QWidget
{
public:
    using QWidget::QWidget;

    virtual int pageCount() const = 0;
    // The zero-based page at the top; `pageChanged` tells when it changes.
    virtual void jumpTo(int page) = 0;
    virtual void zoomBy(qreal factor) = 0;
    virtual void fitInView() = 0;

    std::function<void(int page)> pageChanged;
};

class PdfPlugin
{
public:
    virtual ~PdfPlugin() = default;

    // The PDF in `bytes` or in the file at `path`; nullptr when it is no PDF
    // that loads.
    virtual std::unique_ptr<PdfPages> open(const QByteArray &bytes) = 0;
    virtual std::unique_ptr<PdfPages> openFile(const QString &path) = 0;
    virtual PdfPagesView *makeView(const QByteArray &bytes, QWidget *parent) = 0;
};

} // namespace orvo

#define ORVO_PDF_PLUGIN_IID "org.orvo.tovel.PdfPlugin/1"
Q_DECLARE_INTERFACE(orvo::PdfPlugin, ORVO_PDF_PLUGIN_IID)
