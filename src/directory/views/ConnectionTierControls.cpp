/*
 * Builds small widgets for a contact's connection: a button that asks for an upgrade, one that
 * downgrades, a centred waiting notice and a checkbox painted by hand. The two button controls
 * receive their state as constructor flags, which settle the label and whether a click is
 * possible, and pass clicks on to the caller's function. They send no request themselves. The
 * checkbox leaves its checked state to QAbstractButton and only measures and draws it.
 */
#include "directory/views/ConnectionTierControls.h"

#include "design/surfaces/FocusRing.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

const char kUpgradeTooltip[] = "A Direct connection enables a deeper relationship and unlocks further details such as "
                               "the member's preferred email and postal address.";

} // namespace

// `pending` outranks the other flags: the notice takes the button's place, and the constructor
// returns before m_button is created or `action` is connected.
RequestDirectUpgradeControl::RequestDirectUpgradeControl(bool pending, bool inProgress, bool disabled,
                                                         std::function<void()> action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("requestDirectUpgrade"));
    setToolTip(QString::fromUtf8(kUpgradeTooltip));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (pending) {
        m_notice = themedLabel(QStringLiteral("\u2713  DIRECT CONNECTION REQUEST SENT"),
                               withTracking(monoFont(10, FontWeight::Bold), 0.5), kc::green(), this,
                               QStringLiteral("sentNotice"));
        m_notice->setContentsMargins(16, 16, 16, 16);
        setThemedPlate(m_notice, {kc::green().atOpacity(0.1), kc::green().atOpacity(0.25), 6});
        layout->addWidget(m_notice);
        return;
    }
    m_button = new OrvoSecondaryButton(inProgress ? QStringLiteral("REQUESTING...")
                                                  : QStringLiteral("[ REQUEST DIRECT UPGRADE ]"),
                                       this);
    m_button->setObjectName(QStringLiteral("requestUpgrade"));
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Either flag blocks clicks, but only inProgress changes the label; a control that is merely
    // disabled still reads as the request.
    m_button->setEnabled(!inProgress && !disabled);
    // The caller's function is moved into the connection and lives as long as it does. An empty
    // function is allowed, and a click then does nothing.
    connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    layout->addWidget(m_button);
}

// Works like the upgrade button but has no sent notice. While a downgrade is in progress the label
// says so and the button takes no clicks, so it cannot start a second one.
DowngradeToConfirmedControl::DowngradeToConfirmedControl(bool inProgress, bool disabled, std::function<void()> action,
                                                         QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("downgradeToConfirmed"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new OrvoSecondaryButton(inProgress ? QStringLiteral("DOWNGRADING CONNECTION...")
                                                  : QStringLiteral("[ DOWNGRADE TO CONFIRMED ]"),
                                       this);
    m_button->setObjectName(QStringLiteral("downgrade"));
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_button->setEnabled(!inProgress && !disabled);
    connect(m_button, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    layout->addWidget(m_button);
}

DirectoryAwaitingOrvoApprovalView::DirectoryAwaitingOrvoApprovalView(const std::optional<QString> &name, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("awaitingOrvoApproval"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    // This stretch and the equal one at the end share the spare height, which keeps the block
    // centred vertically.
    column->addStretch(1);
    auto *clock = new QLabel(this);
    clock->setAlignment(Qt::AlignCenter);
    setTintedSymbol(clock, QStringLiteral("clock"), 28, kc::amber());
    column->addWidget(clock);
    QLabel *caption = themedLabel(QStringLiteral("CONTACT WAITING ON ORVO APPROVAL"),
                                  withTracking(monoFont(11, FontWeight::Bold), 0.2), kc::amber(), this,
                                  QStringLiteral("caption"));
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    column->addWidget(caption);
    // A missing or empty name adds no label, so the column has no blank line between caption and
    // sentence.
    if (name && !name->isEmpty()) {
        QLabel *who = themedLabel(*name, interFont(13, FontWeight::Semibold), kc::textPrimary(), this,
                                  QStringLiteral("name"));
        who->setAlignment(Qt::AlignCenter);
        who->setMaximumWidth(320);
        column->addWidget(who, 0, Qt::AlignHCenter);
    }
    QLabel *sentence = themedLabel(
        QStringLiteral("They have claimed their invite and finished onboarding. Directory will open their profile when "
                       "Orvo approves them."),
        withTracking(monoFont(10), 0.2), kc::textSecondary(), this, QStringLiteral("sentence"));
    sentence->setAlignment(Qt::AlignCenter);
    sentence->setWordWrap(true);
    sentence->setMaximumWidth(320);
    column->addWidget(sentence, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Being checkable, the base class toggles the state on a click and repaints. The colours are
// looked up while painting, so a theme change needs a repaint of its own.
DirectoryCheckbox::DirectoryCheckbox(const QString &label, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("checkbox"));
    setCheckable(true);
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    repaintOnThemeChange(this);
    attachFocusRing(this, {3, 2});
}

// The width is the box of 14, a gap of 8 and the label, rounded up so that no fraction is cut off.
// A label of 57.3 by 15.2 gives 80 by 16. paintEvent starts the text at 22, the same 14 + 8, so
// the numbers must change together.
QSize DirectoryCheckbox::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QSizeF label = metrics.size(0, text());
    return QSize(14 + 8 + int(std::ceil(label.width())), std::max(14, int(std::ceil(label.height()))));
}

void DirectoryCheckbox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is centred in the height: a checkbox 20 high puts its top at 3.
    const QRectF box(0, (height() - 14) / 2.0, 14, 14);
    const QPainterPath shape = continuousRoundedRect(box, 3);
    painter.fillPath(shape, (isChecked() ? kc::fixedGreen() : kc::fill()).current());
    // A pen 1 wide is drawn half to each side of its path. Moving the path in by 0.5 keeps the
    // whole line inside the box, and the radius shrinks with it from 3 to 2.5.
    painter.strokePath(continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2.5),
                       QPen(kc::strokeStrong().current(), 1));
    // The mark is inset by 2.5 on each side, which leaves 9 of the 14 before toRect rounds to
    // whole pixels.
    if (isChecked())
        tintedSymbolIcon(QStringLiteral("checkmark"), kc::fixedBlack()).paint(&painter, box.adjusted(2.5, 2.5, -2.5, -2.5).toRect());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace orvo
