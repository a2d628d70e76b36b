/*
 * Implements the plugin over Qt's PDF classes in two forms: pages rendered to images on request,
 * and a ready-made scrolling view. Both keep a copy of the bytes and a buffer over it for as long
 * as the document reads from them. `open` and `openFile` return pages only once the document is
 * ready, while `makeView` returns a view whatever becomes of the load.
 */
#include "design/document/pdf/QtPdfPlugin.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Waits out a load that is still running (a device read in turns); one from
// a whole buffer or a file ends inside load().
void awaitLoad(QPdfDocument &document)
{
    // Tested before looping: once the load is over, no further status change may come, and the
    // loop would not quit.
    if (document.status() != QPdfDocument::Status::Loading)
        return;
    QEventLoop loop;
    QObject::connect(&document, &QPdfDocument::statusChanged, &loop, [&loop](QPdfDocument::Status status) {
        if (status != QPdfDocument::Status::Loading)
            loop.quit();
    });
    // User input is held back while waiting, but timers and other events still run, so code
    // outside can be entered before this returns.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

class QtPdfPages final : public PdfPages
{
public:
    // The bytes stay here: the document reads them as it renders.
    explicit QtPdfPages(QByteArray bytes) : m_bytes(std::move(bytes)), m_buffer(&m_bytes) {}
    QtPdfPages() = default;

    bool loadBytes()
    {
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        awaitLoad(m_document);
        return loaded();
    }

    bool loadFile(const QString &path) { return m_document.load(path) == QPdfDocument::Error::None && loaded(); }

    int pageCount() const override { return m_document.pageCount(); }
    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }
    QImage render(int page, QSize size) override { return m_document.render(page, size); }

private:
    bool loaded() const { return m_document.status() == QPdfDocument::Status::Ready; }

    // The order matters: the buffer points to the bytes and the document reads the buffer, and
    // destruction in reverse ends the document first.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
};

class QtPdfPagesView final : public PdfPagesView
{
public:
    QtPdfPagesView(const QByteArray &bytes, QWidget *parent)
        : PdfPagesView(parent), m_bytes(bytes), m_buffer(&m_bytes), m_view(new QPdfView(this))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_view);
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        m_view->setObjectName(QStringLiteral("pdfPages"));
        m_view->setPageMode(QPdfView::PageMode::MultiPage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
        m_view->setDocument(&m_document);
        // The callback is looked up at each page change, so it can be assigned after the view is
        // made.
        connect(m_view->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this](int page) {
            if (pageChanged)
                pageChanged(page);
        });
    }

    // The document member dies before the base class deletes the child view, so the view is
    // detached first.
    ~QtPdfPagesView() override { m_view->setDocument(nullptr); }

    int pageCount() const override
    {
        return m_document.status() == QPdfDocument::Status::Ready ? m_document.pageCount() : 0;
    }

    void jumpTo(int page) override
    {
        // Passes the current zoom along, so a jump changes only the position.
        m_view->pageNavigator()->jump(page, QPointF(), m_view->pageNavigator()->currentZoom());
    }

    void zoomBy(qreal factor) override
    {
        // Factors multiply: from a zoom factor of 1.0, two calls with 1.25 give 1.5625. The factor
        // applies only in custom mode, so fitting ends here until `fitInView`.
        const qreal current = m_view->zoomFactor();
        m_view->setZoomMode(QPdfView::ZoomMode::Custom);
        m_view->setZoomFactor(current * factor);
    }

    void fitInView() override { m_view->setZoomMode(QPdfView::ZoomMode::FitInView); }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
    QPdfView *m_view;
};

} // namespace

std::unique_ptr<PdfPages> QtPdfPlugin::open(const QByteArray &bytes)
{
    auto pages = std::make_unique<QtPdfPages>(bytes);
    if (!pages->loadBytes())
        return nullptr;
    return pages;
}

std::unique_ptr<PdfPages> QtPdfPlugin::openFile(const QString &path)
{
    auto pages = std::make_unique<QtPdfPages>();
    if (!pages->loadFile(path))
        return nullptr;
    return pages;
}

PdfPagesView *QtPdfPlugin::makeView(const QByteArray &bytes, QWidget *parent)
{
    return new QtPdfPagesView(bytes, parent);
}

} // namespace orvo
