/*
 * Shows one loaded reference file under a header, either in the PDF plugin's page view or in a
 * scroll area that draws a decoded picture. The constructor picks one of the two, and zoom and fit
 * go by which pointer is set. Page turns go by way of the PDF view: a button asks it to jump, and
 * its page report comes back to setPage, which holds the current page and updates the label and
 * buttons. For a picture, the scroll area holds the magnification and resizes a canvas that
 * stretches the image over itself.
 */
#include "publishing/references/views/EditorialReferenceViewer.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/document/PdfPlugin.h"
#include "design/document/PdfPlugins.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/BoundedImageDecoder.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

// The picture drawn at the scroll area's magnification.
class ReferenceImageCanvas final : public QWidget
{
public:
    ReferenceImageCanvas(const QImage &image, QWidget *parent)
        : QWidget(parent)
        , m_image(image)
    {
    }

    // Works from the image's own size and not the current one, so rounding does not build up over
    // zoom steps. Each side is at least 1: at 0.02 a 2000×10 image becomes 40×1.
    void setScale(double scale)
    {
        const QSizeF size = QSizeF(m_image.deviceIndependentSize()) * scale;
        resize(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_image);
    }

private:
    // Refers to the scroll area's image without holding one of its own, so the canvas must not be
    // given a temporary or be used after that image is gone.
    const QImage &m_image;
};

// The button shows a symbol alone, so the help text serves as both tooltip and accessible name.
QToolButton *viewerIconButton(const QString &symbol, const QString &help, const char *name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFixedSize(28, 28);
    button->setIcon(tintedSymbolIcon(symbol, palette::entry(palette::Name::textPrimary)));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

} // namespace

EditorialReferenceImageScroll::EditorialReferenceImageScroll(QImage image, QWidget *parent)
    : QScrollArea(parent)
    , m_image(std::move(image))
{
    setObjectName(QStringLiteral("referenceImage"));
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignCenter);
    // The canvas sets its own size with each zoom, and the scroll ranges follow from it; a
    // resizable widget would be stretched to the view instead.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewer's page shows around the picture.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    if (m_image.isNull())
        return;
    // Takes the member and not the parameter, which has been moved from. A null image never gets
    // here, so the area then has no widget at all.
    auto *canvas = new ReferenceImageCanvas(m_image, this);
    canvas->setAccessibleName(QString());
    setWidget(canvas);
    canvas->setScale(1);
}

// The two factors undo each other, as 1.25 × 0.8 is 1, except where a limit cuts in: 7 steps in to
// 8, not 8.75, and back out to 6.4.
double EditorialReferenceImageScroll::zoomStep(double current, bool in)
{
    return std::min(kMaximumMagnification, std::max(kMinimumMagnification, current * (in ? 1.25 : 0.8)));
}

// The tighter side decides: an 824×624 view and a 1600×1000 picture give 0.5 and 0.6, so 0.5. A
// view narrower than the margins gives a negative value, which the minimum replaces. The
// document's sides must not be zero; fitDocument checks that.
double EditorialReferenceImageScroll::fitScale(const QSizeF &content, const QSizeF &document)
{
    const double scale = std::min((content.width() - 24) / document.width(), (content.height() - 24) / document.height());
    return std::max(kMinimumMagnification, std::min(scale, 1.0));
}

// Stores the value as given, since the limits are applied in zoomStep and fitScale. The cast
// relies on the canvas being the widget set on this area.
void EditorialReferenceImageScroll::setMagnification(double magnification)
{
    m_magnification = magnification;
    if (auto *canvas = static_cast<ReferenceImageCanvas *>(widget()))
        canvas->setScale(magnification);
}

void EditorialReferenceImageScroll::fitDocument()
{
    if (m_image.isNull() || m_image.width() == 0 || m_image.height() == 0)
        return;
    // Comes before the scroll bars are set, because their maximum depends on the canvas's new
    // size.
    setMagnification(fitScale(QSizeF(viewport()->size()), QSizeF(m_image.deviceIndependentSize())));
    // Centred on the picture's centre.
    horizontalScrollBar()->setValue(horizontalScrollBar()->maximum() / 2);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum() / 2);
}

void EditorialReferenceImageScroll::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so that the fit sees the layout for the new size.
    QScrollArea::resizeEvent(event);
    if (!m_fitted && width() > 0 && height() > 0 && !m_image.isNull()) {
        // Set before the fit: resizing the canvas can show or hide a scroll bar, which may bring
        // another resize back here.
        m_fitted = true;
        fitDocument();
    }
}

bool EditorialReferenceViewer::isPdf(const EditorialAssetVersion &version)
{
    return version.contentType == QLatin1String("application/pdf");
}

EditorialReferenceViewer::EditorialReferenceViewer(EditorialMoodboardState::Preview preview,
                                                   std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_preview(std::move(preview))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("referenceViewer"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The document first: the header reads whether it is a PDF.
    QWidget *document = nullptr;
    PdfPlugin *pdf = isPdf(m_preview.version) ? pdf_plugin::installed() : nullptr;
    if (pdf) {
        m_pdfView = pdf->makeView(m_preview.bytes, this);
        m_pdfView->setObjectName(QStringLiteral("referencePdf"));
        // The view counts pages from 0 and the viewer from 1, hence the added 1 here.
        m_pdfView->pageChanged = [this](int page) { setPage(page + 1, m_pageCount); };
        // The count is read once the view is built, on the next turn.
        QTimer::singleShot(0, this, [this] { setPage(m_page, std::max(1, m_pdfView->pageCount())); });
        document = m_pdfView;
    } else {
        // A PDF without the plugin shows as a picture that does not decode.
        m_image = new EditorialReferenceImageScroll(BoundedImageDecoder::decode(m_preview.bytes), this);
        document = m_image;
    }
    column->addWidget(header());
    column->addWidget(themedDivider(this));
    column->addWidget(document, 1);
}

EditorialReferenceViewer::~EditorialReferenceViewer() = default;

// Builds the bar once, from the constructor. The page controls exist for a PDF alone, so their
// pointers stay null for a picture.
QWidget *EditorialReferenceViewer::header()
{
    auto *bar = themedPane(palette::entry(palette::Name::surface), this);
    bar->setObjectName(QStringLiteral("referenceViewerHeader"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(22, 14, 22, 14);
    row->setSpacing(14);
    const QString name = m_preview.version.originalName;
    QLabel *title = themedLabel(name, interFont(14, FontWeight::Medium), palette::entry(palette::Name::textPrimary), bar,
                                QStringLiteral("referenceViewerName"));
    // A file name that contains markup is shown as it is spelled.
    title->setTextFormat(Qt::PlainText);
    title->setToolTip(plainToolTip(name));
    // One line: the label may shrink and cuts the name.
    title->setMinimumWidth(40);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    row->addSpacing(12);
    if (showsPdf()) {
        m_previous = viewerIconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous page"), "previousPage", bar);
        connect(m_previous, &QToolButton::clicked, this, &EditorialReferenceViewer::previousPage);
        row->addWidget(m_previous);
        m_pageLabel = themedLabel(QString(), monoFont(11), palette::entry(palette::Name::textPrimary), bar,
                                  QStringLiteral("pageLabel"));
        row->addWidget(m_pageLabel);
        m_next = viewerIconButton(QStringLiteral("chevron.right"), QStringLiteral("Next page"), "nextPage", bar);
        connect(m_next, &QToolButton::clicked, this, &EditorialReferenceViewer::nextPage);
        row->addWidget(m_next);
        // Needs both buttons and the label in place. It shows 1 / 1 with both buttons disabled
        // until the real count arrives.
        setPage(1, 1);
    }
    QToolButton *out = viewerIconButton(QStringLiteral("minus.magnifyingglass"), QStringLiteral("Zoom out"), "zoomOut", bar);
    connect(out, &QToolButton::clicked, this, [this] { zoom(false); });
    row->addWidget(out);
    QToolButton *in = viewerIconButton(QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoom in"), "zoomIn", bar);
    connect(in, &QToolButton::clicked, this, [this] { zoom(true); });
    row->addWidget(in);
    auto *fitButton = new OrvoCompactButton(QStringLiteral("[ FIT ]"), OrvoCompactButton::Kind::secondary, bar);
    fitButton->setObjectName(QStringLiteral("fitReference"));
    fitButton->setAccessibleName(QStringLiteral("Fit complete reference"));
    connect(fitButton, &QAbstractButton::clicked, this, &EditorialReferenceViewer::fit);
    row->addWidget(fitButton);
    auto *closeButton = new OrvoCompactButton(QStringLiteral("[ CLOSE ]"), OrvoCompactButton::Kind::secondary, bar);
    closeButton->setObjectName(QStringLiteral("closeReference"));
    connect(closeButton, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so without a callback the button does
        // nothing.
        if (m_close)
            m_close();
    });
    row->addWidget(closeButton);
    return bar;
}

// Records and shows a position but does not move the document. Page 7 of 5 becomes 5 / 5, and a
// count of 0 becomes 1 / 1.
void EditorialReferenceViewer::setPage(int page, int count)
{
    m_page = std::clamp(page, 1, std::max(1, count));
    m_pageCount = std::max(1, count);
    // The label stands for all three page controls, which are created together; the buttons are
    // used below without a check of their own.
    if (!m_pageLabel)
        return;
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page).arg(m_pageCount));
    m_pageLabel->setAccessibleName(QStringLiteral("Page %1 of %2").arg(m_page).arg(m_pageCount));
    m_previous->setEnabled(m_page >= 2);
    m_next->setEnabled(m_page < m_pageCount);
}

void EditorialReferenceViewer::previousPage()
{
    // jumpTo counts from 0, so from page 3 it is given 1, which is page 2. `m_page` is left alone
    // here and changes when the view reports its page.
    if (m_pdfView && m_page >= 2)
        m_pdfView->jumpTo(m_page - 2);
}

void EditorialReferenceViewer::nextPage()
{
    // The current page number is already the next page's index: from page 3, index 3 is page 4.
    if (m_pdfView && m_page < m_pageCount)
        m_pdfView->jumpTo(m_page);
}

void EditorialReferenceViewer::zoom(bool in)
{
    if (m_pdfView) {
        // The PDF view is handed a factor, while the picture below is handed the new
        // magnification, already held within its limits.
        m_pdfView->zoomBy(in ? 1.25 : 0.8);
    } else if (m_image) {
        m_image->setMagnification(EditorialReferenceImageScroll::zoomStep(m_image->magnification(), in));
    }
}

void EditorialReferenceViewer::fit()
{
    if (m_pdfView)
        m_pdfView->fitInView();
    else if (m_image)
        m_image->fitDocument();
}

} // namespace orvo
