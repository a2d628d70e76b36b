/*
 * Draws a veil over the workspace with a centred card that greets the operator and asks for a
 * photo. The view makes its own portrait store, attaches it to the app state in the constructor
 * and binds it to the tenant and operator when shown, which lets the embedded editor offer its
 * button. Once a photo is saved, the editor runs the callback given here, and that reports the
 * step as complete to the app state. Signing out is the other way on from the card.
 */
#include "settings/views/OperatorPhotoWelcome.h"

#include "appstate/AppState.h"
#include "design/brand/ZazaZidorLockup.h"
#include "design/controls/AuthQuietButton.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/OperatorPortraitStore.h"
#include "settings/views/SettingsLayout.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvo {

namespace {

const DynamicColor kCardSurface = dynamicColor(QColor(0x1A, 0x1A, 0x1A), QColor(0xFC, 0xFB, 0xF8));
const DynamicColor kCardBorder = dynamicColor(QColor(0x3B, 0x3B, 0x3B), QColor(0xD6, 0xD5, 0xCB));
const DynamicColor kPageGround = dynamicColor(QColor(0x0F, 0x0F, 0x0F), QColor(0xF1, 0xEF, 0xEA));

// The card's rounded surface and its edge.
class WelcomeCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset of half a pixel centres the 1-pixel edge inside the widget: the left line
        // covers 0 to 1 instead of -0.5 to 0.5, where half of it would be cut off.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        painter.fillPath(shape, kCardSurface.current());
        painter.strokePath(shape, QPen(kCardBorder.current(), 1));
    }
};

} // namespace

// Takes the first word, skipping leading and doubled spaces: "  Ana  Maria" gives "Welcome, Ana."
QString OperatorPhotoWelcome::greeting(const QString &name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return QStringLiteral("Welcome, %1.").arg(words.isEmpty() ? name : words.first());
}

// A missing name and an empty one are treated alike, so the sentence never has a gap where the
// workspace should be.
QString OperatorPhotoWelcome::subtitle(const std::optional<QString> &workspaceName)
{
    if (workspaceName && !workspaceName->isEmpty())
        return QStringLiteral("Choose the photo your teammates at ") + *workspaceName
               + QStringLiteral(" will see beside your work.");
    return QStringLiteral("Choose the photo your team will see beside your work.");
}

OperatorPhotoWelcome::OperatorPhotoWelcome(AppState *app, QUuid tenant, QUuid actor, QString name,
                                           std::optional<QString> workspaceName, ChoosePhotoFile choose,
                                           QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_tenant(tenant)
    , m_actor(actor)
    , m_portraits(new OperatorPortraitStore(this))
{
    setObjectName(QStringLiteral("welcomePrompt"));
    // Its reads and writes go out with the workspace's client and session.
    if (app)
        m_portraits->attach(app);
    // Lets the partly transparent gradient from paintEvent blend with what lies behind this
    // widget.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch(1);

    auto *card = new WelcomeCard(this);
    card->setObjectName(QStringLiteral("welcomeCard"));
    card->setMaximumWidth(440);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    // Alpha 26 of 255 is about a tenth, so the shadow stays faint.
    shadow->setColor(QColor(0, 0, 0, 26));
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 10);
    card->setGraphicsEffect(shadow);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(0);
    stack->addWidget(new ZazaZidorLockup(24, ZazaZidorLockup::Mark::live, card), 0, Qt::AlignHCenter);
    stack->addSpacing(24);
    stack->addWidget(settingsTableRule(card));
    stack->addSpacing(24);
    QLabel *title = themedLabel(greeting(name), withTracking(interFont(34, FontWeight::Bold), -1),
                                palette::entry(palette::Name::textPrimary), card, QStringLiteral("welcomeTitle"));
    // The name comes from outside and is shown literally, whatever characters it holds; the
    // subtitle does the same for the workspace name.
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    stack->addWidget(title);
    stack->addSpacing(8);
    QLabel *sub = themedLabel(subtitle(workspaceName), interFont(15), settingsMutedGrey(), card,
                              QStringLiteral("welcomeSubtitle"));
    sub->setTextFormat(Qt::PlainText);
    sub->setAlignment(Qt::AlignHCenter);
    sub->setWordWrap(true);
    stack->addWidget(sub);
    stack->addSpacing(24);
    // The callback runs after a save and a pause, when this view may be gone, so it holds a
    // guarded pointer and not a bare this.
    QPointer<OperatorPhotoWelcome> self(this);
    // Passing the callback is what puts the editor into its welcome form, with the larger
    // portrait, the preview and the confirmation.
    m_editor = new OperatorPhotoEditor(
        m_portraits, name,
        [self]() -> QCoro::Task<void> {
            // With the view or the app state gone there is nobody to report to, and the task just
            // ends.
            if (!self || !self->m_app)
                co_return;
            // Copied into the coroutine's frame, and nothing after the await uses self, so the
            // view may be removed while the step is being completed.
            QPointer<AppState> session = self->m_app;
            QCoro::Task<void> finishing = session->completeWelcomePhoto(self->m_tenant, self->m_actor);
            co_await std::move(finishing);
        },
        std::move(choose), card);
    stack->addWidget(m_editor);
    stack->addSpacing(24);
    auto *signOut = new AuthQuietButton(QStringLiteral("Sign out"), card);
    signOut->setObjectName(QStringLiteral("welcomeSignOut"));
    connect(signOut, &QAbstractButton::clicked, this, [this] {
        // The app state runs the sign-out, so the work does not depend on this view staying on
        // screen.
        if (m_app)
            m_app->runDetached(m_app->signOut());
    });
    m_signOut = signOut;
    stack->addWidget(signOut, 0, Qt::AlignHCenter);
    // Centred by stretches rather than an alignment: the column then asks the
    // card's height for the card's own width (at most 440), where the texts
    // wrap, not for the window's, and nothing inside is squeezed.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(card);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);
}

OperatorPhotoWelcome::~OperatorPhotoWelcome() = default;

// Binds on each show, after the constructor has attached the store. The editor watches the store
// and syncs on its changes, so its choose button appears from here.
void OperatorPhotoWelcome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_portraits->bind(m_tenant, m_actor);
}

void OperatorPhotoWelcome::paintEvent(QPaintEvent *)
{
    // The workspace shows through in the middle, faded towards the edges.
    QPainter painter(this);
    const QColor ground = kPageGround.current();
    QLinearGradient fade(0, 0, 0, height());
    // Copies the ground colour for each stop, so one stop's opacity does not carry over into the
    // next.
    const auto at = [&ground](qreal opacity) {
        QColor c = ground;
        c.setAlphaF(opacity);
        return c;
    };
    // The veil is strongest at top and bottom and level between 22% and 78% of the height. In a
    // window 1000 high it falls from 0.86 to 0.34 over the first 220 pixels, passing 0.60 at 110,
    // and rises again from 780.
    fade.setColorAt(0, at(0.86));
    fade.setColorAt(0.22, at(0.34));
    fade.setColorAt(0.78, at(0.34));
    fade.setColorAt(1, at(0.86));
    painter.fillRect(rect(), fade);
}

} // namespace orvo
