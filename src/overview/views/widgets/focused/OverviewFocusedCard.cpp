/*
 * Shows entries one page at a time under a header with the counter, arrows and any issue, and the
 * koi film or a blank area when there are none. Data goes one way: setState() stores the state and
 * rebuilds header and content from it, while turning a page only emits `pageChosen`, so the page
 * changes once a state with the new page is set. Wheel, drag, keys, arrows and assistive
 * technology all turn pages through advance(). updateKoi() works out whether the film plays from
 * the shown area, the pause, the motion preference and the application's state.
 */
#include "overview/views/widgets/focused/OverviewFocusedCard.h"

#include "design/icons/OrvoSymbols.h"
#include "design/images/OperatorPortrait.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/OrvoTactilePlateModifier.h"
#include "design/theme/Fonts.h"
#include "design/theme/MotionPreference.h"
#include "overview/views/widgets/focused/FocusedKoiFilm.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace kc = orvo::kit_colors;

namespace orvo {

namespace {

constexpr int kFadeMs = 180;

// A one-line headline that shrinks to fit its width, down to `minimumScale`
// of its size, and is cut short after that.
class FocusedHeadline final : public QWidget
{
public:
    FocusedHeadline(QString text, QFont font, qreal minimumScale, QWidget *parent)
        : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_minimumScale(minimumScale)
    {
        setObjectName(QStringLiteral("focusedValue"));
        // Ignored lets the layout make the headline narrower than its text, which the shrinking
        // needs. The height stays that of the full size, so a smaller text does not move the
        // caption below it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(m_font).height());
        setAccessibleName(m_text);
    }

    const QString &text() const { return m_text; }
    // The font the text is drawn in at the current width.
    QFont fittedFont() const
    {
        QFont font = m_font;
        // A font set in points has a pixel size of -1, so its point size is the number to scale
        // instead.
        const qreal full = m_font.pixelSize() > 0 ? m_font.pixelSize() : m_font.pointSizeF();
        // The first size that fits wins, in steps of 5 percent: a size of 76 is tried as 76, 72,
        // 68 and so on.
        for (qreal scale = 1.0; scale >= m_minimumScale; scale -= 0.05) {
            font.setPixelSize(int(std::round(full * scale)));
            if (QFontMetrics(font).horizontalAdvance(m_text) <= width())
                return font;
        }
        // Repeated subtraction can round past the minimum without trying it, so the smallest size
        // is set here outright.
        font.setPixelSize(int(std::round(full * m_minimumScale)));
        return font;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QFont font = fittedFont();
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        // This shortens the text only when even the smallest size is too wide.
        const QString shown = QFontMetrics(font).elidedText(m_text, Qt::ElideRight, width());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
    }

private:
    QString m_text;
    QFont m_font;
    qreal m_minimumScale;
};

QToolButton *glyphButton(const QString &symbol, const QString &label, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(tintedSymbolIcon(symbol, kc::textSecondary()));
    button->setIconSize(QSize(11, 11));
    button->setFixedSize(24, 26);
    button->setToolTip(label);
    button->setAccessibleName(label);
    // A click on a header button leaves the keyboard's focus where it is, so the arrow keys go on
    // turning pages.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The pages area: one focusable element the card drives.
class FocusedPagesArea final : public QWidget
{
public:
    explicit FocusedPagesArea(OverviewFocusedCard *card, QWidget *parent) : QWidget(parent), m_card(card) {}
    OverviewFocusedCard *card() const { return m_card; }

private:
    OverviewFocusedCard *m_card;
};

// Assistive technology reads the page as the value, turns pages by adjusting
// it and opens the item by the default action.
class FocusedPagesAccessible final : public QAccessibleWidget
{
public:
    explicit FocusedPagesAccessible(FocusedPagesArea *area) : QAccessibleWidget(area, QAccessible::Slider) {}
    QString text(QAccessible::Text t) const override
    {
        // rebuildContent() writes the position and the texts of the page into the accessible
        // description, which is handed out here as the value.
        if (t == QAccessible::Value)
            return widget()->accessibleDescription();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction(), pressAction()}; }
    void doAction(const QString &name) override
    {
        // The cast holds because the factory makes this interface for a FocusedPagesArea only. The
        // limits are those of the keys: advance() stops at either end, and an item that cannot be
        // opened stays closed.
        OverviewFocusedCard *card = static_cast<FocusedPagesArea *>(widget())->card();
        if (name == increaseAction())
            card->advance(1);
        else if (name == decreaseAction())
            card->advance(-1);
        else if (name == pressAction() && card->state().canOpen)
            emit card->openRequested();
    }
};

bool applicationActive()
{
    // Without an application object the answer is yes, so the film is not held back.
    return !qGuiApp || qGuiApp->applicationState() == Qt::ApplicationActive;
}

} // namespace

OverviewFocusedCard::OverviewFocusedCard(int units, bool still, QWidget *parent)
    : QWidget(parent), m_units(units), m_still(still)
{
    setObjectName(QStringLiteral("focusedCard"));
    setFixedHeight(heightFor(units));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tactilePlate(this, false, false, std::nullopt, 10);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new QWidget(this);
    m_header->setFixedHeight(42);
    column->addWidget(m_header);
    column->addWidget(themedDivider(this));
    auto *content = new QWidget(this);
    m_contentArea = content;
    m_content = new QStackedLayout(content);
    column->addWidget(content, 1);

    // The static runs the installation once per process, however many cards are made. Returning
    // null for other objects leaves them to the other factories.
    static const bool accessible = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *area = dynamic_cast<FocusedPagesArea *>(object);
            return area ? new FocusedPagesAccessible(area) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(accessible);
    m_pages = new FocusedPagesArea(this, content);
    m_pages->setObjectName(QStringLiteral("focusedPages"));
    m_pages->setFocusPolicy(Qt::StrongFocus);
    m_pages->setAccessibleName(QStringLiteral("Focused card"));
    // The card handles the pages' wheel, mouse and keys in its own eventFilter(), where the paging
    // state is at hand.
    m_pages->installEventFilter(this);
    auto *pagesColumn = new QVBoxLayout(m_pages);
    pagesColumn->setContentsMargins(16, 0, 16, 0);
    m_blank = new QWidget(content);
    m_blank->setObjectName(QStringLiteral("focusedBlank"));
    m_koi = new FocusedKoiFilm(content);
    m_koi->setAccessibleName(QStringLiteral("All clear. Koi study."));
    m_content->addWidget(m_pages);
    m_content->addWidget(m_blank);
    m_content->addWidget(m_koi);

    // Reduced motion takes the play button away as well as stopping the film, so the header is
    // rebuilt too.
    connect(&MotionPreference::shared(), &MotionPreference::changed, this, [this] {
        rebuildHeader();
        updateKoi();
    });
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { updateKoi(); });
    // Building both here gives a card that has no state yet its empty look, with the koi.
    rebuildHeader();
    rebuildContent();
}

int OverviewFocusedCard::heightFor(int units)
{
    // A unit is 88 high and the gap between two units 16, so 1 unit gives 88, 2 give 192 and 3
    // give 296. Zero or fewer give 0.
    return units >= 1 ? 88 * units + 16 * (units - 1) : 0;
}

int OverviewFocusedCard::shownPage() const
{
    // Without entries the upper limit below would be -1, under the lower one, which std::clamp
    // does not allow.
    if (m_state.entries.isEmpty())
        return 0;
    // The page in the state may lie outside the entries: page 5 of 3 entries shows index 2.
    // Header, content and advance() all read the page through here, so they agree.
    return std::clamp(m_state.page, 0, int(m_state.entries.size()) - 1);
}

void OverviewFocusedCard::setState(OverviewFocusedCardState state)
{
    // An equal state changes nothing on screen, so the header's buttons and the face are kept
    // rather than made again.
    if (state == m_state)
        return;
    // This has to be read before the old state is overwritten.
    const bool hadEntries = !m_state.entries.isEmpty();
    m_state = std::move(state);
    rebuildHeader();
    rebuildContent();
    // Focus is asked for when the first entries arrive, not at later updates, which would pull it
    // back each time. A hidden card asks when its pages are shown.
    if (!hadEntries && !m_state.entries.isEmpty() && isVisible())
        takeFocusIfFree();
}

void OverviewFocusedCard::advance(int step)
{
    // On the last page a step of 1 has no target, so no signal goes out; the same holds for -1 on
    // the first.
    const std::optional<int> target = focusedAdvanceTarget(shownPage(), int(m_state.entries.size()), step);
    if (!target)
        return;
    emit pageChosen(*target);
}

bool OverviewFocusedCard::koiPlaying() const
{
    // The koi is the current widget only while there are neither entries nor an issue.
    return m_content->currentWidget() == m_koi && !m_still && !m_paused && !MotionPreference::shared().reduceMotion()
           && applicationActive();
}

void OverviewFocusedCard::updateKoi()
{
    m_koi->setPlaying(koiPlaying());
}

void OverviewFocusedCard::takeFocusIfFree()
{
    // The pages take the keys when they come, but never from a field the
    // operator is in elsewhere in the window.
    QWidget *current = QApplication::focusWidget();
    // Focus is taken when no widget has it, when it is in another window or when it lies on a
    // widget around the pages. A field elsewhere in this window keeps it.
    if (!current || current->window() != window() || current == m_pages || current->isAncestorOf(m_pages))
        m_pages->setFocus(Qt::OtherFocusReason);
}

void OverviewFocusedCard::open()
{
    if (m_state.canOpen)
        emit openRequested();
}

void OverviewFocusedCard::rebuildHeader()
{
    // A widget takes a new layout only once the old one is gone, and deleting a layout leaves its
    // widgets alive, so both are deleted here.
    delete m_header->layout();
    qDeleteAll(m_header->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(9);
    row->addWidget(themedLabel(QStringLiteral("FOCUSED"), withTracking(monoFont(10, FontWeight::Bold), 0.7),
                               kc::textSecondary(), m_header, QStringLiteral("focusedTitle")));
    row->addStretch(1);
    // An issue does not push the pages out: with entries present, it and the counter stand side by
    // side.
    if (m_state.issue) {
        row->addWidget(themedLabel(*m_state.issue, monoFont(10), kc::textSecondary(), m_header,
                                   QStringLiteral("focusedIssue")));
        if (m_state.offersRetry) {
            QToolButton *retry = glyphButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Retry FOCUSED"), m_header);
            retry->setObjectName(QStringLiteral("focusedRetry"));
            connect(retry, &QToolButton::clicked, this, &OverviewFocusedCard::retryRequested);
            row->addWidget(retry);
        }
    }
    const int count = int(m_state.entries.size());
    if (count > 0) {
        // Pages count from 0 inside and from 1 on screen: page 2 of 5 entries reads "3 / 5", with
        // both arrows enabled.
        const int page = shownPage();
        row->addWidget(themedLabel(QStringLiteral("%1 / %2").arg(page + 1).arg(count), monoFont(10), kc::textSecondary(),
                                   m_header, QStringLiteral("focusedCounter")));
        QToolButton *previous = glyphButton(QStringLiteral("chevron.left"), QStringLiteral("Previous card"), m_header);
        previous->setObjectName(QStringLiteral("focusedPrevious"));
        previous->setEnabled(page > 0);
        connect(previous, &QToolButton::clicked, this, [this] { advance(-1); });
        QToolButton *next = glyphButton(QStringLiteral("chevron.right"), QStringLiteral("Next card"), m_header);
        next->setObjectName(QStringLiteral("focusedNext"));
        next->setEnabled(page < count - 1);
        connect(next, &QToolButton::clicked, this, [this] { advance(1); });
        row->addWidget(previous);
        row->addWidget(next);
    } else if (!m_state.issue && !MotionPreference::shared().reduceMotion() && !m_still) {
        // The button comes only while the koi is on show and free to move; on a still card or with
        // reduced motion it would have no effect.
        const QString label = m_paused ? QStringLiteral("Play koi") : QStringLiteral("Pause koi");
        QToolButton *play = glyphButton(m_paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"), label, m_header);
        play->setObjectName(QStringLiteral("focusedPlay"));
        connect(play, &QToolButton::clicked, this, [this] {
            // The pause belongs to the card and not to its state, so it still holds after entries
            // have come and gone.
            m_paused = !m_paused;
            rebuildHeader();
            updateKoi();
        });
        row->addWidget(play);
    }
}

void OverviewFocusedCard::rebuildContent()
{
    if (!m_state.entries.isEmpty()) {
        const int page = shownPage();
        const FocusedPage &shown = m_state.entries.at(page);
        // The three texts go in through one arg() call, so a "%1" inside one of them is not taken
        // for a placeholder.
        m_pages->setAccessibleDescription(QStringLiteral("%1 of %2. %3. %4. %5.")
                                              .arg(page + 1)
                                              .arg(m_state.entries.size())
                                              .arg(shown.source, shown.value, shown.caption));
        QWidget *face = pageFace(shown, m_pages);
        // A turn means that a face was there and showed another page, so this is worked out before
        // the old face is replaced. New data on the same page is swapped in without a fade.
        const bool turned = m_face && m_facePage != page;
        delete m_face;
        m_face = face;
        m_facePage = page;
        m_pages->layout()->addWidget(face);
        if (turned && !MotionPreference::shared().reduceMotion()) {
            // Effect and animation belong to the face, so a rebuild in the middle of a fade
            // deletes them with it.
            auto *fade = new QGraphicsOpacityEffect(face);
            face->setGraphicsEffect(fade);
            auto *animation = new QPropertyAnimation(fade, "opacity", face);
            animation->setDuration(kFadeMs);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            // The effect goes once the face is fully shown, so it is drawn plainly again.
            connect(animation, &QPropertyAnimation::finished, face, [face] { face->setGraphicsEffect(nullptr); });
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
        m_content->setCurrentWidget(m_pages);
    } else {
        delete m_face;
        m_face = nullptr;
        // With no face left, the next entries to arrive appear at once, without a fade.
        m_facePage = -1;
        // An issue without entries gets the blank area, as the koi stands for all clear.
        m_content->setCurrentWidget(m_state.issue ? m_blank : static_cast<QWidget *>(m_koi));
    }
    // This comes last because koiPlaying() looks at which widget is current.
    updateKoi();
}

QWidget *OverviewFocusedCard::pageFace(const FocusedPage &page, QWidget *parent) const
{
    // Only a card of exactly 3 units gets the larger type and spacing.
    const bool large = m_units == 3;
    auto *face = new QWidget(parent);
    face->setObjectName(QStringLiteral("focusedFace"));
    auto *column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one at the end share the spare height, which centres the face.
    column->addStretch(1);
    // An unsigned page puts a headline that shrinks to fit between its source and caption. A
    // signed note puts the author's portrait and name over a text that wraps instead.
    if (!page.signedNote) {
        column->setSpacing(large ? 8 : 4);
        column->addWidget(centred(themedLabel(page.source.toUpper(), withTracking(monoFont(10), 1.5), kc::textSecondary(),
                                              face, QStringLiteral("focusedSource"))));
        auto *value = new FocusedHeadline(page.value,
                                          withTracking(interFont(large ? 76 : 54, FontWeight::Bold), large ? -4.0 : -2.8),
                                          0.45, face);
        setThemedInk(value, kc::textPrimary());
        column->addWidget(value);
        column->addWidget(centred(themedLabel(page.caption, interFont(14), kc::textSecondary(), face,
                                              QStringLiteral("focusedCaption"))));
    } else {
        column->setSpacing(large ? 14 : 8);
        auto *author = new QWidget(face);
        auto *row = new QHBoxLayout(author);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(7);
        row->addStretch(1);
        auto *portrait = new OperatorPortraitView(page.authorID, page.source, 24, author);
        portrait->setObjectName(QStringLiteral("focusedPortrait"));
        row->addWidget(portrait);
        row->addWidget(themedLabel(page.source, interFont(13, FontWeight::Semibold), kc::textSecondary(), author,
                                   QStringLiteral("focusedSource")));
        row->addStretch(1);
        column->addWidget(author);
        QLabel *value = centred(themedLabel(page.value, withTracking(interFont(large ? 34 : 25, FontWeight::Semibold), -0.7),
                                            kc::textPrimary(), face, QStringLiteral("focusedValue")));
        value->setWordWrap(true);
        // At most 540 points wide and two lines (three at the larger size).
        const QFontMetrics metrics(value->font());
        // A text 300 wide gets 302 and stays on one line; one 800 wide gets 540 and wraps.
        const int width = std::min(540, metrics.horizontalAdvance(page.value) + 2);
        const int lines = large ? 3 : 2;
        // The height of 100 lines is only room to measure in; the result tells how much the text
        // takes at this width.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, metrics.lineSpacing() * 100),
                                                   Qt::TextWordWrap | Qt::AlignHCenter, page.value);
        // A short text gets just the height it needs, which keeps the caption close below it.
        value->setFixedSize(width, std::min(wrapped.height(), metrics.lineSpacing() * lines));
        column->addWidget(value, 0, Qt::AlignHCenter);
        column->addWidget(centred(themedLabel(page.caption, interFont(13), kc::textSecondary(), face,
                                              QStringLiteral("focusedCaption"))));
    }
    column->addStretch(1);
    return face;
}

void OverviewFocusedCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The content (the film above all) keeps inside the card's rounded corners.
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 10, 10);
    // A mask is read in the content's own coordinates, hence the shift by its position. The header
    // above is 42 high, so the top corners, 10 deep, fall outside the content and only the bottom
    // ones are cut.
    m_contentArea->setMask(QRegion(card.translated(-m_contentArea->pos()).toFillPolygon().toPolygon()));
}

bool OverviewFocusedCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_pages)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A trackpad reports pixels. A plain wheel gives only an angle, 120 for one notch, which
        // the division turns into 1 line.
        const bool precise = !wheel->pixelDelta().isNull();
        const QPointF delta = precise ? QPointF(wheel->pixelDelta()) : QPointF(wheel->angleDelta()) / 120.0;
        FocusedWheelEvent taken;
        taken.began = wheel->phase() == Qt::ScrollBegin;
        taken.momentum = wheel->phase() == Qt::ScrollMomentum;
        // Qt's time stamp is in milliseconds, while the pause between gestures is measured in
        // seconds.
        taken.seconds = double(wheel->timestamp()) / 1000.0;
        // Qt's deltas point the other way round from the scrolling distance.
        taken.dx = -delta.x();
        taken.dy = -delta.y();
        taken.precise = precise;
        const FocusedWheelOutcome outcome = m_wheel.take(taken);
        if (outcome.handedOn) {
            // Left ignored, the event travels up to the parents, so a scroll area around the card
            // still scrolls.
            event->ignore();
            return false;
        }
        if (outcome.step) {
            // Turning by wheel brings the keyboard's focus along, so the arrow keys can carry on
            // from there.
            m_pages->setFocus(Qt::MouseFocusReason);
            advance(*outcome.step);
        }
        // Sideways travel is swallowed even before it turns a page, and so is the rest of the
        // gesture after the turn; otherwise the surroundings would move with it.
        return true;
    }
    case QEvent::MouseButtonPress:
        m_pages->setFocus(Qt::MouseFocusReason);
        // The press only notes where it began; the release decides whether it was a drag, a click
        // or neither.
        m_dragOrigin = static_cast<QMouseEvent *>(event)->position();
        return true;
    case QEvent::MouseButtonRelease: {
        // A release whose press was not seen here has no distance to measure and does nothing.
        if (!m_dragOrigin)
            return true;
        const FocusedDragOutcome outcome = focusedDragOutcome(*m_dragOrigin, static_cast<QMouseEvent *>(event)->position());
        m_dragOrigin.reset();
        if (outcome.step)
            advance(*outcome.step);
        else if (outcome.open)
            open();
        return true;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Keys with a modifier are left to shortcuts. The keypad modifier is not in this list, so
        // the keypad's Enter still opens, and so do the arrows work on macOS, where they carry it.
        if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Left:
            advance(-1);
            return true;
        case Qt::Key_Right:
            advance(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With nothing to open, the key is not used up and goes on to whatever else handles
            // it.
            if (!m_state.canOpen)
                return false;
            open();
            return true;
        default:
            return false;
        }
    }
    case QEvent::Show:
        // The pages are shown with the card, and also when the stack switches to them from the koi
        // or the blank area; both ask for the focus.
        takeFocusIfFree();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace orvo
