/*
 * Builds the common frame of the sheets and decides how they close. A confirmation wraps the whole
 * sheet, the body is its content, and the body's column takes the heading, an optional notice bar
 * and then whatever the sheet adds. The scroll, footer and waiting page helpers make parts for
 * such a sheet. SamplesGuardedSheet brings Escape and close requests to close(), which refuses,
 * asks or leaves by the answers of the sheet's own overrides.
 */
#include "samples/views/SamplesSheetFrame.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "samples/SamplesState.h"
#include "samples/views/SamplesComponents.h"
#include "samples/views/SamplesNoticeBar.h"
#include "samples/views/SamplesSheetHeading.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {

namespace {

// Paints its own ground and a line one pixel high along the top edge. The colours are fetched at
// each paint, so a repaint is enough to pick up new ones.
class SheetFooter : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette::canvas());
        painter.fillRect(QRect(0, 0, width(), 1), palette::border());
    }
};

} // namespace

SamplesSheetParts buildSamplesSheet(QWidget *sheet, SamplesState &desk, QSize size, const QString &title,
                                    const std::optional<QString> &subtitle, std::function<void()> close,
                                    bool notices)
{
    SamplesSheetParts parts;
    sheet->setFixedSize(size);
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    parts.question = new OrvoConfirmation(sheet);
    parts.question->setObjectName(QStringLiteral("samplesSheetQuestion"));
    parts.question->setDestructive(true);
    outer->addWidget(parts.question);
    parts.body = themedPane(samplesColour(palette::Name::surfaceRaised), nullptr);
    setThemedInk(parts.body, samplesColour(palette::Name::textPrimary));
    parts.question->setContent(parts.body);
    parts.column = new QVBoxLayout(parts.body);
    parts.column->setContentsMargins(0, 0, 0, 0);
    parts.column->setSpacing(0);
    parts.heading = new SamplesSheetHeading(title, subtitle, std::move(close), parts.body);
    parts.column->addWidget(parts.heading);
    // The body is the bar's parent, and the bar watches it: the desk's own bar stays empty while
    // the body is visible.
    if (notices)
        parts.column->addWidget(new SamplesNoticeBar(desk, parts.body, SamplesNoticeBar::Place::sheet));
    return parts;
}

SamplesSheetScroll samplesSheetScroll(QWidget *parent, int padding, int spacing)
{
    SamplesSheetScroll out;
    out.scroll = new QScrollArea(parent);
    out.scroll->setWidgetResizable(true);
    out.scroll->setFrameShape(QFrame::NoFrame);
    // No parent is needed, as setWidget() below hands the form to the scroll area. Its layout has
    // to be in place before that call, or widgets added later may not show.
    auto *form = new QWidget;
    setThemedBackground(form, samplesColour(palette::Name::surfaceRaised));
    out.column = new QVBoxLayout(form);
    out.column->setContentsMargins(padding, padding, padding, padding);
    out.column->setSpacing(spacing);
    out.scroll->setWidget(form);
    setThemedBackground(out.scroll->viewport(), samplesColour(palette::Name::surfaceRaised));
    return out;
}

// The footer goes to the end of the column as it stands, so call this after the sheet's content
// has been added. The caller fills the returned row.
QHBoxLayout *addSamplesSheetFooter(const SamplesSheetParts &parts, int padding, int spacing)
{
    auto *footer = new SheetFooter(parts.body);
    footer->setObjectName(QStringLiteral("samplesSheetFooter"));
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(spacing);
    parts.column->addWidget(footer);
    return row;
}

QWidget *samplesWaitingPage(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(26, 26, 26, 26);
    auto *progress = new QProgressBar(page);
    // An empty range, 0 to 0, makes the bar show activity without a measure of progress.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    column->addWidget(progress);
    column->addWidget(themedLabel(text, interFont(12), samplesColour(palette::Name::textMuted), page, objectName));
    column->addStretch(1);
    return page;
}

// Call this once for each question: every call adds another connection, and the discard and
// dismiss would then run again. The edits are discarded before the dismiss, which ends the sheet.
void askBeforeDiscardingEdits(OrvoConfirmation *question, SamplesState &desk, std::function<void()> dismiss)
{
    question->setTitle(QStringLiteral("Discard the unsaved edits?"));
    question->setConfirmLabel(QStringLiteral("Discard edits"));
    question->setCancelLabel(QStringLiteral("Keep editing"));
    QObject::connect(question, &OrvoConfirmation::confirmed, question,
                     [desk = QPointer<SamplesState>(&desk), dismiss = std::move(dismiss)] {
                         if (desk)
                             desk->discardCatalogueEdits();
                         if (dismiss)
                             dismiss();
                     });
}

void SamplesGuardedSheet::followWorkspace(AppState *app)
{
    m_writeGate.follow(app, this, [this] { refreshForWorkspace(); });
    // Refreshes once by hand, so the sheet shows the present state without waiting for the gate's
    // first callback.
    refreshForWorkspace();
}

// Takes the cases in order. During a send the host is asked to refuse, and outside a hosted dialog
// the call just returns. Otherwise unsaved edits bring up the question. A sheet that is locked
// with nothing on its way and nothing unsaved stays open: for an unconfirmed offer with requests
// pending, unsaved() is false and locked() true, so Escape neither asks nor leaves.
void SamplesGuardedSheet::close()
{
    if (locked() && sending()) {
        const auto *dialog = qobject_cast<const QDialog *>(window());
        if (SheetHost *host = dialog ? SheetHost::of(*dialog) : nullptr)
            host->refuseCloseIfLocked();
        return;
    }
    if (unsaved()) {
        m_question->setPresented(true);
        return;
    }
    if (!locked())
        leave();
}

void SamplesGuardedSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        // The accepted key goes no further. A QDialog around the sheet would answer Escape by
        // rejecting itself, past the checks in close().
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orvo
