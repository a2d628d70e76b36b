/*
 * Shows an opened PDF as a column of page images inside a scroll area. `setDocument` opens the
 * bytes through the plugin and lends the result to the inner `Pages` widget, which turns its own
 * width into page tops and heights. Painting then renders the pages it meets and keeps their
 * images until the width or the document changes. The lent pointer has to be cleared before its
 * owner replaces or destroys the document.
 */
#include "design/document/LORPDFPreview.h"

#include "design/document/PdfPlugin.h"
#include "design/document/PdfPlugins.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include <cmath>

namespace orvo {

namespace {
constexpr int kPageGap = 8;
}

// Paints the pages in view, each rendered once per width.
class LORPDFPreview::Pages final : public QWidget
{
public:
    explicit Pages(QWidget *parent)
        : QWidget(parent)
    {
        // Qt does not erase the background with this attribute set, so `paintEvent` has to fill
        // the whole exposed rectangle itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setDocument(PdfPages *document)
    {
        m_document = document;
        m_rendered.clear();
        relayout();
    }

    // At a width of 500, two pages of 500 by 700 points get tops 0 and 708 and heights of 700; the
    // total is 1408, without the gap that would follow the last page.
    void relayout()
    {
        m_tops.clear();
        m_heights.clear();
        int y = 0;
        const int pages = m_document ? m_document->pageCount() : 0;
        for (int page = 0; page < pages; ++page) {
            const QSizeF points = m_document->pagePointSize(page);
            // A page without a width gets height 0 instead of a division by zero, and painting
            // skips its empty area.
            const int height = points.width() > 0 ? int(std::lround(width() * points.height() / points.width())) : 0;
            m_tops.append(y);
            m_heights.append(height);
            y += height + kPageGap;
        }
        const int total = pages > 0 ? y - kPageGap : 0;
        if (minimumHeight() != total)
            setMinimumHeight(total);
        update();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // A change of height alone keeps the images: `relayout` itself alters the height, and
        // clearing here would render the pages again for nothing.
        if (width() != m_renderedWidth) {
            m_rendered.clear();
            m_renderedWidth = width();
            relayout();
        }
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        if (!m_document)
            return;
        for (int page = 0; page < m_tops.size(); ++page) {
            const QRect area(0, m_tops.at(page), width(), m_heights.at(page));
            if (!area.intersects(event->rect()) || area.isEmpty())
                continue;
            auto found = m_rendered.find(page);
            // Rendered in device pixels: a 500 by 700 area at ratio 2 asks for 1000 by 1400, and
            // the ratio set below draws it back at 500 by 700.
            if (found == m_rendered.end())
                found = m_rendered.insert(page, m_document->render(page, area.size() * devicePixelRatioF()));
            QImage image = *found;
            image.setDevicePixelRatio(devicePixelRatioF());
            painter.drawImage(area.topLeft(), image);
            if (page > 0)
                painter.fillRect(QRect(0, area.top() - kPageGap, width(), kPageGap), QColor(0xE6, 0xE6, 0xE6));
        }
    }

private:
    PdfPages *m_document = nullptr;
    QList<int> m_tops;
    QList<int> m_heights;
    QHash<int, QImage> m_rendered;
    int m_renderedWidth = -1;
};

LORPDFPreview::LORPDFPreview(QWidget *parent)
    : QScrollArea(parent)
    , m_pages(new Pages(this))
{
    setObjectName(QStringLiteral("LORPDFPreview"));
    setFrameShape(QFrame::NoFrame);
    // The pages follow the viewport's width but never go below their minimum height, which is what
    // makes the area scroll.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(m_pages);
    QPalette white = viewport()->palette();
    white.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(white);
    viewport()->setAutoFillBackground(true);
}

LORPDFPreview::~LORPDFPreview()
{
    // `m_document` is destroyed after this body but before the base class deletes the child
    // widgets, so the pages must let go of it first.
    m_pages->setDocument(nullptr);
}

void LORPDFPreview::setDocument(const QByteArray &data, const QUuid &revision)
{
    if (m_revision == revision)
        return;
    // Recorded before opening, so bytes that fail to open are not tried again under the same
    // revision.
    m_revision = revision;
    ++m_loads;
    // The assignment to `m_document` below destroys the old document, which the pages must no
    // longer point to.
    m_pages->setDocument(nullptr);
    // A document that cannot be read has no pages: an empty white view.
    PdfPlugin *plugin = pdf_plugin::installed();
    m_document = plugin ? plugin->open(data) : nullptr;
    m_pages->setDocument(m_document.get());
    fitPagesNow();
    verticalScrollBar()->setValue(0);
}

void LORPDFPreview::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    // Pages set while hidden queued their bar's request: it runs as they show.
    fitPagesNow();
}

// The scroll bar the pages need shows with them, not at the layout request
// their new height queued (a frame of pages under no bar). The bar narrows
// the pages, which shortens them: a second pass fits that height.
void LORPDFPreview::fitPagesNow()
{
    for (int pass = 0; pass < 2; ++pass) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
}

int LORPDFPreview::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

} // namespace orvo
