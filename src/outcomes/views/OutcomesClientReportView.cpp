/*
 * Shows a client report as a painted page in a scroll area and exports that same page as a PDF.
 * The constructor turns the report into a ClientReportPage, which both the card on screen and the
 * PDF writer draw from. Thumbnails are put on the page as they arrive, and each arrival repaints
 * the card. The export button asks for a path, exportTo waits for the thumbnails and writes the
 * file, and a written file is then opened on the desktop.
 */
#include "outcomes/views/OutcomesClientReportView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/views/OutcomesChrome.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

namespace {

using palette::Name;

constexpr int kSideMargin = 48;
constexpr int kEndMargin = 36;

// The page as a white card on the grey, as wide as the area offers.
class PageCard final : public QWidget
{
public:
    PageCard(const ClientReportPage &page, QWidget *parent)
        : QWidget(parent)
        , m_page(page)
    {
        setObjectName(QStringLiteral("clientReportPage"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The page's height depends on its width, so the layout has to ask heightForWidth instead
        // of relying on the size hint alone.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The page gets what is left between the side margins, and paintEvent works out the same
        // width, so the two must change together. A card 700 wide gives the page 700 - 96 = 604,
        // and 72 is added to its height for the two end margins. Rounding up keeps the last
        // fraction of a pixel inside the card.
        return int(std::ceil(m_page.heightFor(width - 2 * kSideMargin, const_cast<PageCard *>(this)))) + 2 * kEndMargin;
    }
    QSize sizeHint() const override { return {700, heightForWidth(700)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0.97f, 0.97f, 0.97f));
        const qreal width = this->width() - 2 * kSideMargin;
        const qreal height = m_page.heightFor(width, this);
        painter.setRenderHint(QPainter::Antialiasing);
        // From here on the coordinates are the page's own, with its top left corner at 0, 0.
        painter.translate(kSideMargin, kEndMargin);
        painter.setPen(Qt::NoPen);
        // A faint shadow, black at 15 of 255, drawn 2 lower than the page so that it shows along
        // the bottom edge.
        painter.setBrush(QColor(0, 0, 0, 15));
        painter.drawRoundedRect(QRectF(0, 2, width, height), 4, 4);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width, height), 4, 4);
        // The clip cuts the page's content to the rounded corners.
        painter.setClipPath(clip);
        m_page.paint(painter, width);
    }

private:
    // A reference to the view's page, not a copy, so thumbnails set there show at the next
    // repaint. The page has to outlive any painting or measuring done here.
    const ClientReportPage &m_page;
};

} // namespace

// The page is built from m_report, not from the `report` parameter, which has been moved from by
// then. This relies on m_report being declared before m_page, as members are initialised in that
// order.
OutcomesClientReportView::OutcomesClientReportView(ClientReportData report, std::function<void()> back, QWidget *parent,
                                                   TovelImageCache *images)
    : QWidget(parent)
    , m_report(std::move(report))
    , m_page(clientReportBlocks(m_report))
    , m_onBack(std::move(back))
{
    setObjectName(QStringLiteral("clientReportView"));
    setThemedBackground(this, palette::entry(Name::canvas));
    setMinimumSize(700, 600);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(24, 10, 24, 10);
    auto *backButton = new QToolButton(this);
    backButton->setObjectName(QStringLiteral("clientReportBack"));
    backButton->setAutoRaise(true);
    backButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    backButton->setIcon(tintedSymbolIcon(QStringLiteral("chevron.left"), palette::entry(Name::textSecondary)));
    backButton->setText(QStringLiteral("OUTCOMES"));
    backButton->setFont(outcomesTracked(monoFont(10, FontWeight::Bold), 0.3));
    setThemedInk(backButton, palette::entry(Name::textSecondary));
    connect(backButton, &QToolButton::clicked, this, [this] {
        if (m_onBack)
            m_onBack();
    });
    m_backButton = backButton;
    bar->addWidget(backButton);
    bar->addStretch(1);
    bar->addWidget(themedLabel(QStringLiteral("CLIENT REPORT PREVIEW"), outcomesTracked(monoFont(9), 0.5),
                               palette::entry(Name::textMuted), this));
    bar->addStretch(1);
    m_message = themedLabel(QString(), interFont(11), palette::entry(Name::danger), this,
                            QStringLiteral("clientReportExportMessage"));
    m_message->setWordWrap(true);
    // Hidden until an export has ended; exportTo fills it for success and failure alike.
    m_message->hide();
    bar->addWidget(m_message);
    auto *exportButton = new OrvoPrimaryButton(QStringLiteral("[ EXPORT PDF ]"), this);
    exportButton->setObjectName(QStringLiteral("clientReportExport"));
    connect(exportButton, &QAbstractButton::clicked, this, &OutcomesClientReportView::chooseAndExport);
    m_export = exportButton;
    bar->addWidget(exportButton);
    frame->addLayout(bar);
    frame->addWidget(themedDivider(this));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("clientReportScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_card = new PageCard(m_page, m_scroll);
    m_scroll->setWidget(m_card);
    frame->addWidget(m_scroll, 1);

    // Connected before the load starts, so an arrival signalled during load() is not missed.
    connect(&m_thumbnails, &ReportCaptureThumbnails::arrived, this, [this] {
        m_page.setThumbnails(m_thumbnails.images());
        m_card->update();
    });
    m_thumbnails.load(m_report, images);
}

OutcomesClientReportView::~OutcomesClientReportView() = default;

QString OutcomesClientReportView::fileName() const
{
    return clientReportFileName(m_report.summary.event.title);
}

// The path is taken by value because the coroutine still needs it after it has been suspended.
QCoro::Task<bool> OutcomesClientReportView::exportTo(QString path)
{
    QPointer<OutcomesClientReportView> self(this);
    QCoro::Task<void> waiting = m_thumbnails.settled(m_thumbnailWait);
    co_await std::move(waiting);
    // The view may have been destroyed during the wait, so no member is read before this check.
    if (!self)
        co_return false;
    // An empty result means the file was written; otherwise it holds the reason.
    const std::optional<QString> failure = writeClientReportPdf(m_page, path);
    // Saved, it says where, as every save to a file does; a failure in red.
    setThemedLabelColor(m_message, palette::entry(failure ? palette::Name::danger : palette::Name::textSecondary));
    m_message->setText(failure ? QStringLiteral("The PDF could not be saved: ") + *failure : savedToFileText(path));
    m_message->setVisible(true);
    co_return !failure;
}

void OutcomesClientReportView::chooseAndExport()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export PDF"), fileName(),
                                                      QStringLiteral("PDF documents (*.pdf)"));
    // An empty path means the save panel was cancelled, and the message of an earlier export stays
    // as it is.
    if (path.isEmpty())
        return;
    QPointer<OutcomesClientReportView> self(this);
    m_exporting.start([self, path](CancelToken) -> QCoro::Task<void> {
        if (!self)
            co_return;
        QCoro::Task<bool> writing = self->exportTo(path);
        const bool written = co_await std::move(writing);
        // The file is opened only after a successful write and while the view still exists.
        if (self && written)
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
}

} // namespace orvo
