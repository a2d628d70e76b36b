/*
 * Supplies the drawing helpers and the sheet scaffolding that the Outcomes pages build on. A sheet
 * calls outcomesSheetFrame for its header and scrolling form, fills the form, then adds a footer
 * below the last divider. While it is open, the refusal read from the application state goes to
 * outcomesApplyWriteRefusal, which sets the write button, and outcomesSheetWriteEnded acts on the
 * result of the write. The functions keep no state of their own between calls.
 */
#include "outcomes/views/OutcomesChrome.h"

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "workspace/WorkspaceWrites.h"

#include "design/access/HeldFocus.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"

#include <QAbstractButton>
#include <QColor>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

// The spacing is absolute, so the same amount is added whatever the font's size. The font comes in
// by value, so the caller's own is not altered.
QFont outcomesTracked(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

// The image is scaled until it covers the frame on both axes, and what overflows is split evenly
// between two sides. A 400 by 200 image in a 100 by 100 frame becomes 200 by 100 and starts 50 to
// the left of the frame.
void outcomesPaintImageFilling(QPainter &painter, const QRectF &frame, const QImage &image)
{
    const QSizeF scaled = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(frame.center().x() - scaled.width() / 2, frame.center().y() - scaled.height() / 2,
                             scaled.width(), scaled.height()),
                      image);
}

// Nothing is trimmed, so a single space counts as text and is returned; a null string counts as
// empty.
std::optional<QString> outcomesUnlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

DynamicColor outcomesTint(OutcomeTint tint)
{
    switch (tint) {
    case OutcomeTint::primary: return palette::entry(palette::Name::textPrimary);
    case OutcomeTint::secondary: return palette::entry(palette::Name::textSecondary);
    case OutcomeTint::tertiary: return palette::entry(palette::Name::textMuted);
    case OutcomeTint::quaternary: return palette::entry(palette::Name::textMuted).atOpacity(0.75);
    case OutcomeTint::success: return palette::entry(palette::Name::accent);
    case OutcomeTint::warning: return palette::entry(palette::Name::warning);
    case OutcomeTint::alert: return palette::entry(palette::Name::danger);
    case OutcomeTint::grey: return dynamicColor(QColor(0xA0A0A0), QColor(0x6B6B6B));
    case OutcomeTint::hashtag: return dynamicColor(QColor::fromRgbF(0.83f, 0.18f, 0.55f), QColor::fromRgbF(0.83f, 0.18f, 0.55f));
    }
    // Reached only by a value outside the tints named above.
    return palette::entry(palette::Name::textSecondary);
}

// The close button comes back unconnected, because only the sheet knows whether it may close at
// that moment.
OutcomesSheetFrame outcomesSheetFrame(QWidget &sheet, QLayout *titles, const QString &closeName, DynamicColor closeInk,
                                      int formMargin)
{
    OutcomesSheetFrame parts;
    setThemedBackground(&sheet, palette::entry(palette::Name::canvas));
    parts.frame = new QVBoxLayout(&sheet);
    parts.frame->setContentsMargins(0, 0, 0, 0);
    parts.frame->setSpacing(0);

    parts.header = new QHBoxLayout;
    parts.header->setContentsMargins(16, 16, 16, 16);
    parts.header->addLayout(titles);
    parts.header->addStretch(1);
    auto *close = new QToolButton(&sheet);
    close->setObjectName(closeName);
    close->setAutoRaise(true);
    close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), closeInk));
    close->setToolTip(plainToolTip(QStringLiteral("Close")));
    parts.close = close;
    parts.header->addWidget(close);
    parts.frame->addLayout(parts.header);
    parts.frame->addWidget(themedDivider(&sheet));

    auto *scroll = new QScrollArea(&sheet);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    parts.body = new QWidget(scroll);
    setThemedBackground(parts.body, palette::entry(palette::Name::canvas));
    parts.form = new QVBoxLayout(parts.body);
    parts.form->setContentsMargins(formMargin, formMargin, formMargin, formMargin);
    parts.form->setSpacing(24);
    // The form layout is already on the body here, as QScrollArea expects when it is given its
    // widget; the sheet can still add rows to the form later.
    scroll->setWidget(parts.body);
    // The stretch gives all spare height to the body, so the header and the footer keep theirs.
    parts.frame->addWidget(scroll, 1);
    parts.frame->addWidget(themedDivider(&sheet));
    return parts;
}

QLabel *outcomesSheetFailure(QWidget *body, const QString &name)
{
    QLabel *failure = themedLabel(QString(), interFont(11), palette::entry(palette::Name::danger), body, name);
    failure->setWordWrap(true);
    failure->hide();
    return failure;
}

QAbstractButton *outcomesSheetSaveFooter(QWidget &sheet, QVBoxLayout *frame, const QString &caption,
                                         const QString &name)
{
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch(1);
    auto *button = new OrvoPrimaryButton(caption, &sheet);
    button->setObjectName(name);
    footer->addWidget(button);
    frame->addLayout(footer);
    return button;
}

// After a write that was made, nothing is touched once `close` has run, since it may take the
// sheet and its label away. Without an outcome to quote, the general not-saved text is shown.
void outcomesSheetWriteEnded(bool made, const std::optional<WriteOutcome> &outcome, const std::function<void()> &close,
                             QLabel &failure)
{
    if (made) {
        if (close)
            close();
        return;
    }
    failure.setText(outcome ? outcome->message() : QString::fromLatin1(WriteOutcome::kNotSavedText));
    failure.show();
}

// The read-only check comes first, so a read-only workspace whose session is also paused gives the
// read-only reason. Without an application state there is no refusal.
std::optional<QString> outcomesWriteRefusal(const AppState *app)
{
    if (!app)
        return std::nullopt;
    const TenantContext *context = app->phase().readyContext();
    if (context && context->isReadOnly)
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    // Either sign of a pause is enough: the application's gate not open, or the request guard's
    // session not active.
    if (app->sessionGate() != TovelSessionGate::open
        || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused);
    return std::nullopt;
}

std::optional<QString> outcomesSheetWriteRefusal(const AppState *app)
{
    if (!app)
        return std::nullopt;
    const TenantContext *context = app->phase().readyContext();
    if (context && context->isReadOnly)
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::readOnly);
    if (app->sessionGate() != TovelSessionGate::open)
        return workspaceWriteRefusalText(WorkspaceWriteRefusal::sessionPaused);
    return std::nullopt;
}

// The button is on only when its own state allows it and there is no refusal. The tooltip is
// rewritten each time, so an old reason goes away when the refusal lifts.
void outcomesApplyWriteRefusal(QAbstractButton *button, bool own, const std::optional<QString> &refusal)
{
    if (!button)
        return;
    // Turned off under the keys (a closed gate), it takes them back once on again.
    turnKeepingFocus(*button, own && !refusal);
    button->setToolTip(refusal ? plainToolTip(*refusal) : QString());
}

QProgressBar *outcomesBusyBar(QWidget *parent)
{
    QProgressBar *bar = busyBar(parent);
    bar->setFixedWidth(120);
    return bar;
}

} // namespace orvo
