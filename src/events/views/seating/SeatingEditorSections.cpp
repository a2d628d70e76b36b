// The seating editor's sections, each built again only when what it shows
// changed: the header, the error and seat e-mail rows, the guest panel, the
// error and empty states, and the contents of its sheets.
#include "events/views/seating/SeatingEditorView.h"

#include "events/views/seating/SeatingEditorKit.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "events/EventsState.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingLabels.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/seating/SeatingAddRowSheet.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "events/views/EventsViewKit.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>

namespace orvo {

namespace ec = events_colors;

namespace {

QLabel *seatingBadge(const QString &text, DynamicColor ink, DynamicColor ground, QWidget *parent, const QString &name)
{
    // The label keeps the dynamic colours instead of resolving them here, so a badge need not be
    // rebuilt for a new theme.
    auto *badge = themedLabel(text, withTracking(monoFont(9, FontWeight::Bold), 0.5), ink, parent, name);
    // Its capsule is painted in the theme of the moment, not fixed when built.
    badge->setContentsMargins(8, 3, 8, 3);
    setThemedPlate(badge, {std::move(ground), std::nullopt, 3});
    return badge;
}

QLabel *seatingSymbol(const QString &symbol, DynamicColor tint, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(tintedSymbolIcon(symbol, std::move(tint)).pixmap(size, size));
    // Pinned to the size asked of the pixmap, so the rows and columns that hold the symbol cannot
    // stretch it.
    label->setFixedSize(size, size);
    return label;
}

// A compact header button whose caption takes a colour of its own.
class SeatingHeaderButton final : public OrvoCompactButton
{
public:
    SeatingHeaderButton(const QString &text, Kind kind, std::optional<DynamicColor> ink, QWidget *parent)
        : OrvoCompactButton(text, kind, parent)
    {
        // Starts from the look of the button's kind and replaces just the label colour. Without an
        // ink the kind's own look stays, which is how the destructive stop-sharing button keeps
        // its colours.
        if (ink) {
            Look look = compactLook(kind);
            look.label = *ink;
            setLook(look);
        }
    }
};

// The guest panel's collapsed tab: the letters of GUESTS stacked.
class SeatingPanelTab final : public QAbstractButton
{
public:
    explicit SeatingPanelTab(QWidget *parent)
        : QAbstractButton(parent)
    {
        // More than a label for tests or styles: rebuildPanel compares this name to tell whether
        // the tab is already showing, so the two strings must stay equal.
        setObjectName(QStringLiteral("seatingPanelTab"));
        setText(QStringLiteral("G\nU\nE\nS\nT\nS"));
        setFixedWidth(28);
        setCursor(Qt::PointingHandCursor);
        // No keys from a click: the tab goes once clicked.
        setFocusPolicy(Qt::TabFocus);
        // Takes the full height of the panel at its fixed width of 28, which makes the whole strip
        // clickable.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // QAbstractButton paints nothing itself, so the ground, the one-pixel line on the left
        // edge and the text are all drawn here. The colours are fetched on each paint, so a
        // repaint after a theme change is enough.
        QPainter painter(this);
        painter.fillRect(rect(), palette::canvas());
        painter.fillRect(QRect(0, 0, 1, height()), palette::border());
        painter.setFont(withTracking(monoFont(9, FontWeight::Bold), 2));
        painter.setPen(palette::textSecondary());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

void SeatingEditorView::rebuildHeader()
{
    // The key joins everything variable that the header shows. Anything new it displays must be
    // added here, or the old header stays up after a change. With a shared, unlocked layout and no
    // refusal the fields are 1, 1, 0 and an empty text; the control character between them keeps
    // neighbouring fields from running together.
    const QString key = QStringList{QString::number(m_model->hasLayout()), QString::number(m_model->isShared()),
                                    QString::number(m_model->isLayoutLocked()), seatingWriteRefusal(m_state)}
                            .join(QChar(0x1f));
    if (m_header && key == m_headerKey)
        return;
    m_headerKey = key;
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("seatingHeader"));
    header->setMinimumHeight(44);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(16);
    auto *title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(themedLabel(QStringLiteral("SEAT ASSIGNMENTS"), withTracking(monoFont(10, FontWeight::Bold), 0.2),
                                 ec::secondary(), header, QStringLiteral("seatingCaption")));
    const bool hasLayout = m_model->hasLayout();
    // The badge and both layout buttons need a layout to act on. Without one the header is left
    // with its caption and the refresh button.
    if (hasLayout) {
        if (m_model->isShared())
            title->addWidget(seatingBadge(QStringLiteral("SHARED"), ec::green(), ec::greenTint(), header,
                                          QStringLiteral("seatingShareBadge")));
        else
            title->addWidget(seatingBadge(QStringLiteral("NOT SHARED"), ec::secondary(), palette::entry(palette::Name::surfaceInset), header,
                                          QStringLiteral("seatingShareBadge")));
    }
    row->addLayout(title);
    row->addStretch(1);
    if (hasLayout) {
        const bool locked = m_model->isLayoutLocked();
        auto *lock = new SeatingHeaderButton(locked ? QStringLiteral("[ UNLOCK LAYOUT ]") : QStringLiteral("[ LOCK LAYOUT ]"),
                                             OrvoCompactButton::Kind::secondary,
                                             locked ? ec::amber() : ec::secondary(), header);
        lock->setObjectName(QStringLiteral("seatingLock"));
        // Nothing waits for the result: the continuation is empty, and the new lock state becomes
        // visible when the key changes and the header is built again.
        connect(lock, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_model->toggleLock(), m_model, [] {}); });
        row->addWidget(lock);
        const bool shared = m_model->isShared();
        auto *share = new SeatingHeaderButton(
            shared ? QStringLiteral("[ STOP SHARING ]") : QStringLiteral("[ SHARE SEATING ]"),
            shared ? OrvoCompactButton::Kind::destructive : OrvoCompactButton::Kind::secondary,
            shared ? std::nullopt : std::optional(ec::green()), header);
        share->setObjectName(QStringLiteral("seatingShare"));
        // Capturing the value is enough, because a change of sharing changes the key and replaces
        // this button. The click just asks for a confirmation; confirmContent runs the actual
        // share or revoke.
        connect(share, &QAbstractButton::clicked, this, [this, shared] {
            m_model->presentConfirm(shared ? SeatingConfirm::Kind::revoke : SeatingConfirm::Kind::share);
        });
        row->addWidget(share);
        // Nothing is locked or shared while writes are refused.
        if (const QString refusal = seatingWriteRefusal(m_state); !refusal.isEmpty()) {
            // There is no need to enable them again here: new buttons start enabled, and the
            // refusal text is part of the key, so lifting it builds a fresh header.
            for (QAbstractButton *button : {static_cast<QAbstractButton *>(lock), static_cast<QAbstractButton *>(share)})
                seatingFollowRefusal(*button, refusal);
        }
    }
    // Offered with or without a layout and left enabled under a refusal, unlike the buttons that
    // change something.
    auto *refresh = new QToolButton(header);
    refresh->setObjectName(QStringLiteral("seatingRefresh"));
    refresh->setAutoRaise(true);
    refresh->setIcon(tintedSymbolIcon(QStringLiteral("arrow.clockwise"), ec::secondary()));
    refresh->setToolTip(QStringLiteral("Refresh"));
    connect(refresh, &QAbstractButton::clicked, this, [this] { QCoro::connect(m_model->refresh(), m_model, [] {}); });
    row->addWidget(refresh);
    // replaceWidget puts the new header in the old one's position and returns the old layout item,
    // which the caller must delete. The old widget itself is not deleted by this, so it goes to
    // seatingDiscard, which waits for a running click to finish.
    delete m_column->replaceWidget(m_header, header);
    seatingDiscard(m_header);
    m_header = header;
    // A child created under a parent that is already visible stays hidden until it is shown
    // explicitly.
    header->show();
}

// Beside an equal element a lost create's check found, nothing proving it
// is the operator's: keep it as the one placed (beside one only), or place
// another.
void SeatingEditorView::addCreateFoundChoice(QHBoxLayout &line, QWidget &row)
{
    // The count decides what is offered: 0 adds no button, 1 offers both keeping and making
    // another, and 2 or more offers just making another, since it would be unclear which one to
    // keep.
    const qsizetype found = m_model->createFoundUnowned();
    if (found == 0)
        return;
    // Captures by reference, which holds because it is called only within this method. The click
    // handler inside outlives the call and therefore copies the choice.
    const auto offer = [&](const QString &caption, const QString &name, const QString &accessible,
                           FoundRecordChoice choice) {
        auto *button = new OrvoCompactButton(caption, OrvoCompactButton::Kind::secondary, &row);
        button->setObjectName(name);
        button->setAccessibleName(accessible);
        // A change: refused with the workspace's reason.
        seatingFollowRefusal(*button, seatingWriteRefusal(m_state));
        connect(button, &QAbstractButton::clicked, this,
                [this, choice] { QCoro::connect(m_model->answerCreateFound(choice), m_model, [] {}); });
        line.addWidget(button);
    };
    if (found == 1)
        offer(QStringLiteral("[ KEEP THAT ONE ]"), QStringLiteral("seatingCreateKeepFound"),
              QStringLiteral("Keep the element found as the one placed"), FoundRecordChoice::keepFound);
    offer(QStringLiteral("[ MAKE ANOTHER ]"), QStringLiteral("seatingCreateMakeAnother"),
          QStringLiteral("Place another element beside the one found"), FoundRecordChoice::makeAnother);
}

void SeatingEditorView::rebuildRows()
{
    const bool hasLayout = m_model->hasLayout();
    // The control character stands for no message, so an absent text and an empty one give
    // different keys. Without a layout both texts count as absent, and a new error alone then
    // rebuilds nothing, as neither row would be shown.
    const QString key = QStringList{hasLayout && m_state->seatingError ? *m_state->seatingError : QStringLiteral("\x1e"),
                                    hasLayout && m_state->seatingMailFeedback ? *m_state->seatingMailFeedback
                                                                              : QStringLiteral("\x1e"),
                                    m_state->hasSeatEmailRetry(m_model->event().id) ? QStringLiteral("retry")
                                                                                    : QString(),
                                    seatingWriteRefusal(m_state), QString::number(m_model->createFoundUnowned())}
                            .join(QChar(0x1f));
    if (m_rows && key == m_rowsKey)
        return;
    m_rowsKey = key;
    // Built even when there is neither an error nor mail feedback: the empty container keeps the
    // place in the column that the next rebuild replaces.
    auto *rows = new QWidget(this);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_state->seatingError && m_model->hasLayout()) {
        auto *error = new QWidget(rows);
        error->setObjectName(QStringLiteral("seatingErrorRow"));
        setThemedBackground(error, ec::surface());
        auto *line = new QHBoxLayout(error);
        line->setContentsMargins(16, 16, 16, 16);
        line->addWidget(seatingSymbol(QStringLiteral("exclamationmark.triangle"), ec::amber(), 14, error));
        auto *text = themedLabel(*m_state->seatingError, interFont(12), ec::ink(), error,
                                 QStringLiteral("seatingErrorText"));
        text->setWordWrap(true);
        // The stretch gives the text all spare width, so long messages wrap there and the buttons
        // stay at the right edge.
        line->addWidget(text, 1);
        addCreateFoundChoice(*line, *error);
        // Loads the layout again, which is no write, so this button does not follow the refusal as
        // the choice buttons beside it do.
        auto *retry = new OrvoCompactButton(QStringLiteral("[ RETRY ]"), OrvoCompactButton::Kind::secondary, error);
        retry->setObjectName(QStringLiteral("seatingErrorRetry"));
        connect(retry, &QAbstractButton::clicked, this, [this] {
            // Checked at the click, not at the build, because the button lives on after this
            // method and the state may be gone by then.
            if (m_state)
                QCoro::connect(m_state->loadSeatingLayout(m_model->event().id), m_model, [] {});
        });
        line->addWidget(retry);
        column->addWidget(error);
        column->addWidget(themedDivider(rows));
    }
    // What the seat e-mails of a share did, where the operator is looking.
    if (m_state->seatingMailFeedback && m_model->hasLayout()) {
        const QString &feedback = *m_state->seatingMailFeedback;
        auto *notice = new QWidget(rows);
        setThemedBackground(notice, ec::surface());
        auto *line = new QHBoxLayout(notice);
        line->setContentsMargins(16, 10, 16, 10);
        // Judged by the wording of the message, so the two must change together. A text ending in
        // "5 sent, 0 failed" turns green and one ending in "3 sent, 2 failed" amber. The comma and
        // space matter: without them "10 failed" would also match.
        const bool allSent = feedback.endsWith(QStringLiteral(", 0 failed"));
        QLabel *said = themedLabel(feedback, withTracking(monoFont(11), 0.2), allSent ? ec::green() : ec::amber(),
                                   notice, QStringLiteral("seatingMailFeedback"));
        said->setWordWrap(true);
        line->addWidget(said, 1);
        // The guests the answer says were not mailed can be sent to again.
        if (m_state->hasSeatEmailRetry(m_model->event().id)) {
            // Whether a retry exists is part of the key, so this button comes and goes even when
            // the feedback text stays the same.
            auto *again = new OrvoCompactButton(QStringLiteral("[ SEND AGAIN ]"), OrvoCompactButton::Kind::secondary,
                                                notice);
            again->setObjectName(QStringLiteral("seatingMailRetry"));
            // Sending is a change: refused with the workspace's reason.
            seatingFollowRefusal(*again, seatingWriteRefusal(m_state));
            connect(again, &QAbstractButton::clicked, this, [this] {
                if (m_state)
                    QCoro::connect(m_state->retrySeatAssignmentEmails(m_model->event().id), m_model, [] {});
            });
            line->addWidget(again);
        }
        column->addWidget(notice);
        column->addWidget(themedDivider(rows));
    }
    delete m_column->replaceWidget(m_rows, rows);
    seatingDiscard(m_rows);
    m_rows = rows;
    rows->show();
}

void SeatingEditorView::rebuildPanel()
{
    const bool collapsed = m_state->isSeatingPanelCollapsed;
    // The object name of the part in the panel serves as the record of which one is showing, so no
    // separate flag can drift from it.
    const QString wanted = collapsed ? QStringLiteral("seatingPanelTab") : QStringLiteral("seatingGuestSidebar");
    QLayout *layout = m_panel->layout();
    QWidget *current = layout->count() > 0 ? layout->itemAt(0)->widget() : nullptr;
    // The sidebar follows the store by itself; only collapsing swaps it.
    if (current && current->objectName() == wanted)
        return;
    // Read before the swap. If a slide is still running this is its width of the moment, so a
    // quick change of mind slides back from there instead of jumping.
    const int fromWidth = m_panel->width();
    if (current) {
        // Removed from the layout first, so that the new part becomes item 0, the one the next
        // call looks at.
        layout->removeWidget(current);
        seatingDiscard(current);
    }
    QWidget *shown = nullptr;
    if (collapsed) {
        auto *tab = new SeatingPanelTab(m_panel);
        connect(tab, &QAbstractButton::clicked, this, [this] { m_guests->expandPanel(); });
        shown = tab;
    } else {
        shown = new SeatingGuestSidebar(*m_guests, m_panel);
    }
    layout->addWidget(shown);
    shown->show();
    // Collapsing and expanding slide the column (0.15 s, ease in and out);
    // the first build and a hidden editor take the new width at once.
    if (m_panelAnimation)
        m_panelAnimation->stop();
    // The tab has no size hint of its own, so its fixed width of 28 decides; a part with a wider
    // hint gets that hint.
    const int toWidth = std::max(shown->minimumWidth(), shown->sizeHint().width());
    if (!current || !isVisible() || fromWidth == toWidth) {
        // Gives the width back to the layout. This also matters after a slide was stopped above,
        // which leaves the panel fixed at a width in between.
        m_panel->setMinimumWidth(0);
        m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    auto *slide = new QVariantAnimation(this);
    slide->setObjectName(QStringLiteral("seatingPanelSlide"));
    slide->setDuration(150);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setStartValue(fromWidth);
    slide->setEndValue(toWidth);
    // The panel is the context object, so the steps end with it. Each one sets minimum and maximum
    // together, which forces the layout to follow: from 320 to 28, the panel is 174 wide halfway.
    connect(slide, &QVariantAnimation::valueChanged, m_panel,
            [panel = m_panel](const QVariant &width) { panel->setFixedWidth(width.toInt()); });
    // Frees the width once the slide has run to its end. Stopping an animation early does not emit
    // finished, so an interrupted slide is left to the call that stopped it.
    connect(slide, &QVariantAnimation::finished, m_panel, [panel = m_panel] {
        panel->setMinimumWidth(0);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
    });
    m_panelAnimation = slide;
    // Held at the old width before the first step, or the new content could resize the panel at
    // once and spoil the start of the slide.
    m_panel->setFixedWidth(fromWidth);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget *SeatingEditorView::buildErrorState(const QString &message)
{
    auto *state = new QWidget(m_main);
    state->setObjectName(QStringLiteral("seatingErrorState"));
    auto *column = new QVBoxLayout(state);
    column->setSpacing(16);
    // This stretch and the equal one at the end keep the group in the vertical middle.
    column->addStretch(1);
    column->addWidget(seatingSymbol(QStringLiteral("exclamationmark.triangle"), ec::amber(), 28, state), 0,
                      Qt::AlignHCenter);
    auto *text = themedLabel(message, withTracking(monoFont(11), 0.2), ec::secondary(), state,
                             QStringLiteral("seatingErrorMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto *retry = new OrvoPrimaryButton(QStringLiteral("[ RETRY ]"), state);
    retry->setObjectName(QStringLiteral("seatingRetry"));
    // The same reload as in the error row, with the state checked again when clicked.
    connect(retry, &QAbstractButton::clicked, this, [this] {
        if (m_state)
            QCoro::connect(m_state->loadSeatingLayout(m_model->event().id), m_model, [] {});
    });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return state;
}

QWidget *SeatingEditorView::buildEmptyState()
{
    auto *empty = new QWidget(m_main);
    empty->setObjectName(QStringLiteral("seatingEmptyState"));
    setThemedBackground(empty, palette::entry(palette::Name::seatingCanvas));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(16);
    column->addStretch(1);
    // The same wording that the canvas draws when it has no elements. The two strings are
    // separate, so a change to one must be made in the other as well.
    column->addWidget(themedLabel(QStringLiteral("// NO_ELEMENTS \u2014 Use toolkit to add tables or rows"),
                                  withTracking(monoFont(11), 0.2), ec::secondary(), empty,
                                  QStringLiteral("seatingEmptyText")),
                      0, Qt::AlignHCenter);
    auto *create = new OrvoPrimaryButton(QStringLiteral("[ CREATE LAYOUT ]"), empty);
    create->setObjectName(QStringLiteral("seatingCreateLayout"));
    // Remembered in a member so that the button can be reached after this method returns; a later
    // call points it at the new button.
    m_createLayout = create;
    connect(create, &QAbstractButton::clicked, this,
            [this] { m_model->presentConfirm(SeatingConfirm::Kind::createLayout); });
    column->addWidget(create, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return empty;
}

QWidget *SeatingEditorView::confirmContent(QDialog &dialog)
{
    // With nothing to confirm the result is null, so the caller must be ready to get no widget.
    const std::optional<SeatingConfirm> confirm = m_model->confirm();
    if (!confirm)
        return nullptr;
    const SeatingConfirmTexts texts = SeatingEditorModel::confirmTexts(
        *confirm, SeatingEditorModel::layoutKindForEventType(m_model->event().eventType));
    EventConfirmation card;
    card.title = texts.title;
    card.titleColor = texts.titleWarns ? ec::amber() : ec::secondary();
    card.question = texts.question;
    // Several explanations become paragraphs of one text, separated by a blank line.
    card.explanation = texts.explanations.join(QStringLiteral("\n\n"));
    card.confirmText = texts.confirmText;
    card.destructive = texts.destructive;
    // Copied for the handler, so that confirming carries out the action the card described,
    // whatever the model holds by then.
    const SeatingConfirm::Kind kind = confirm->kind;
    return eventConfirmation(
        dialog, card, [this] { m_model->dismissConfirm(); },
        [this, kind] {
            // Without a default case, a compiler that checks switches over enums can point out a
            // new kind that is not handled here.
            switch (kind) {
            case SeatingConfirm::Kind::share:
                QCoro::connect(m_model->confirmShare(), m_model, [] {});
                break;
            case SeatingConfirm::Kind::revoke:
                QCoro::connect(m_model->confirmRevoke(), m_model, [] {});
                break;
            case SeatingConfirm::Kind::deleteElement:
                QCoro::connect(m_model->confirmDeleteElement(), m_model, [] {});
                break;
            case SeatingConfirm::Kind::createLayout:
                QCoro::connect(m_model->confirmCreateLayout(), m_model, [] {});
                break;
            }
        });
}

QWidget *SeatingEditorView::addRowContent(QDialog &)
{
    // Shared by cancelling and submitting. The sheet is not closed directly: the flag in the state
    // is cleared and published, and the dialog parameter goes unused.
    const auto close = [this] {
        if (!m_state)
            return;
        m_state->showCreateElementSheet = false;
        m_state->publish();
    };
    return new SeatingAddRowSheet(
        m_model->startAddRowForm(), m_model->elements(),
        [this, close](seating::AddRowForm form) {
            // Closes before submitting, so the sheet's flag is already cleared when the work
            // starts. The form is received by value and moved on, so it does not depend on the
            // sheet still existing after the publish.
            close();
            QCoro::connect(m_model->submitRow(std::move(form)), m_model, [] {});
        },
        close);
}

} // namespace orvo
