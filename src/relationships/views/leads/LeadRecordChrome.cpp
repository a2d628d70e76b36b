/*
 * Supplies the small parts a lead's record is put together from: a labelled value, a tinted tag, a
 * heading bar, a footer button and a log field. The parts hold no record data beyond what their
 * constructors are given, and they report back through a callback or a signal. The exception is a
 * value with a link, which opens it directly, and only if leadFieldOpens() accepted the link when
 * the field was built.
 */
#include "relationships/views/leads/LeadRecordChrome.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WrappingLabel.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

bool leadFieldOpens(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

LeadField::LeadField(const QString &label, const QString &value, std::optional<QUrl> url, QWidget *parent)
    : QWidget(parent)
    , m_url(std::move(url))
    , m_empty(value.isEmpty())
{
    setObjectName(QStringLiteral("leadField"));
    setAccessibleName(label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *caption = themedLabel(label.toUpper(), monoFont(10), kc::textMuted(), this);
    caption->setFixedWidth(96);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(caption, 0, Qt::AlignTop);
    // Decided once, here: the colour, the cursor, the tooltip and the click handling all follow
    // from it.
    const bool link = !m_empty && m_url && leadFieldOpens(*m_url);
    m_value = new WrappingLabel(value, interFont(12), link ? kc::blue() : kc::textPrimary(), this);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    if (link) {
        m_value->setCursor(Qt::PointingHandCursor);
        m_value->setToolTip(plainToolTip(m_url->toString()));
        // The value is a label without a click signal, so the field watches its events and opens
        // the link in eventFilter().
        m_value->installEventFilter(this);
    } else {
        // A link that may not open is dropped, so url() reports only one that a click opens, and
        // eventFilter() needs no test of its own.
        m_url.reset();
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    row->addWidget(m_value, 1);
    setMinimumHeight(18);
    // An empty value takes no room at all.
    if (m_empty)
        setVisible(false);
}

bool LeadField::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left release on the value is taken, and it goes no further; other events take their
    // normal way.
    if (watched == m_value && event->type() == QEvent::MouseButtonRelease && m_url
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(*m_url);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The capitals are made once and stored, so text() returns them too, not the text as it was given.
LeadTag::LeadTag(const QString &text, DynamicColor tone, QWidget *parent)
    : QWidget(parent)
    , m_text(text.toUpper())
    , m_tone(std::move(tone))
{
    setObjectName(QStringLiteral("leadTag"));
    setFont(monoFont(9));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    repaintOnThemeChange(this);
}

QSize LeadTag::sizeHint() const
{
    // The 12 and 6 are the padding of both sides together and must match the 6 and 3 that
    // paintEvent() takes off each side. Text 40 wide and 11 high gives a tag of 52 by 17, which
    // leaves exactly 40 by 11 to draw in.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 12, metrics.height() + 6};
}

void LeadTag::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 4, 4);
    // The tone is read at each paint, so the repaint on a theme change picks up the new colour.
    // The wash is a copy: its low alpha does not reach the text's pen.
    QColor wash = m_tone.current();
    wash.setAlphaF(0.09);
    painter.fillPath(plate, wash);
    painter.setPen(m_tone.current());
    painter.setFont(font());
    // One line: a long text is cut at the tag's edge, never wrapped.
    painter.drawText(rect().adjusted(6, 3, -6, -3), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

EditorialRecordHeading::EditorialRecordHeading(const QString &title, const QString &issue, std::function<void()> close,
                                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordHeading"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget *bar = themedPane(kc::surface(), this);
    bar->setFixedHeight(44);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 0, 16, 0);
    QLabel *caption = themedLabel(title.toUpper(), monoFont(10), kc::textSecondary(), bar,
                                  QStringLiteral("recordHeadingTitle"));
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(caption);
    // Without an issue no tag is made and issueTag() returns null.
    if (!issue.isEmpty()) {
        m_issue = new LeadTag(issue, kc::green(), bar);
        m_issue->setToolTip(plainToolTip(issue));
        row->addWidget(m_issue);
    }
    row->addSpacing(2);
    row->addStretch(1);
    // Starts empty and stands after the stretch, so whatever the caller adds lines up at the
    // right, next to the close button.
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(6);
    row->addLayout(m_trailing);
    m_close = new QToolButton(bar);
    m_close->setObjectName(QStringLiteral("recordHeadingClose"));
    m_close->setAutoRaise(true);
    m_close->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    m_close->setFixedSize(24, 24);
    m_close->setAccessibleName(QStringLiteral("Close inspector"));
    m_close->setToolTip(QStringLiteral("Close inspector"));
    // The callback moves into the connection and lives as long as the button does. An empty one is
    // allowed: the click then does nothing.
    connect(m_close, &QToolButton::clicked, this, [close = std::move(close)] {
        if (close)
            close();
    });
    row->addWidget(m_close);
    column->addWidget(bar);
    column->addWidget(themedDivider(this));
}

EditorialRecordFooter::EditorialRecordFooter(const QString &title, std::function<void()> action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordFooter"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(themedDivider(this));
    auto *pad = new QVBoxLayout;
    pad->setContentsMargins(12, 12, 12, 12);
    m_button = new OrvoSecondaryButton(title, this);
    m_button->setObjectName(QStringLiteral("recordFooterButton"));
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // As with the heading's close button, an empty action leaves a button that does nothing when
    // clicked.
    connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    pad->addWidget(m_button);
    column->addLayout(pad);
}

LeadLogInput::LeadLogInput(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("leadLogInput"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("leadLogField"));
    m_field->setPlaceholderText(placeholder);
    applyEditorialPlainFieldStyle(m_field);
    m_field->setFont(interFont(13));
    m_field->setTextMargins(7, 0, 7, 0);
    m_field->setFixedHeight(32);
    row->addWidget(m_field, 1);
    m_button = new OrvoPrimaryButton(QStringLiteral("[ LOG ]"), this);
    m_button->setObjectName(QStringLiteral("leadLogPost"));
    // Matches m_canPost, which starts false: nothing can be posted until the caller allows it
    // through setCanPost().
    m_button->setEnabled(false);
    row->addWidget(m_button);
    connect(m_field, &QLineEdit::returnPressed, this, &LeadLogInput::requestPost);
    connect(m_button, &QAbstractButton::clicked, this, &LeadLogInput::requestPost);
}

// The flag and the button change together; the field stays editable, so a text can be typed while
// posting is off.
void LeadLogInput::setCanPost(bool canPost)
{
    m_canPost = canPost;
    m_button->setEnabled(canPost);
}

void LeadLogInput::requestPost()
{
    // Turning the button off does not stop Return in the field, so the flag is tested here, where
    // both ways of posting meet.
    if (m_canPost)
        emit postRequested();
}

} // namespace orvo
