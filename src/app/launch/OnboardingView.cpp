#include "app/launch/OnboardingView.h"

#include "app/launch/OnboardingBrandTile.h"
#include "app/state/AppState.h"
#include "app/state/ClientVersion.h"
#include "backend/AuthService.h"
#include "backend/ConfigurationError.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "design/brand/IridescentWordmark.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "platform/async/LifetimeGuard.h"
#include "platform/backend/BackendClient.h"

#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>

namespace orvo {

namespace {

const QString kUnreadable = QStringLiteral("COULD NOT READ THE SELECTED IMAGE");
const QString kMarkUploadFailed = QStringLiteral("MARK UPLOAD FAILED — YOU CAN ADD IT LATER IN SETTINGS");
const QString kMarkNotPrepared = QStringLiteral("THE MARK WAS SAVED, BUT IT COULD NOT BE PREPARED.");
const QString kWordmarkUploadFailed = QStringLiteral("WORDMARK UPLOAD FAILED — YOU CAN ADD IT LATER IN SETTINGS");
const QString kSetupFailed = QStringLiteral("SETUP FAILED. PLEASE TRY AGAIN.");

// Leading and trailing blanks and tabs only; line breaks stay.
QString trimmedBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// The plain text actions under the Enter button.
class TextAction : public QAbstractButton
{
public:
    TextAction(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        repaintOnThemeChange(this);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(monoFont(10));
        return QSizeF(metrics.horizontalAdvance(text()) + 2, metrics.height() + 4).toSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!isEnabled())
            painter.setOpacity(0.45);
        painter.setFont(monoFont(10));
        painter.setPen(palette::textSecondary());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

std::optional<OnboardingBrandService> sharedBrandService()
{
    try {
        return OnboardingBrandService(SupabaseManager::shared().client().http());
    } catch (const ConfigurationError &) {
        return std::nullopt;
    }
}

// Where no backend is configured, an image step fails like an unreachable one.
const OnboardingBrandService &require(const std::optional<OnboardingBrandService> &service)
{
    if (!service)
        throw ConfigurationError(QStringLiteral("No backend is configured."));
    return *service;
}

} // namespace

OnboardingView::OnboardingView(AppState &state, QUuid tenantId, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_tenantId(tenantId)
{
    setObjectName(QStringLiteral("onboarding"));
    build();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

OnboardingView::OnboardingView(AppState &state, QUuid tenantId, BackendHttp http, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_tenantId(tenantId)
    , m_settingsService(OnboardingBrandService(std::move(http)))
{
    setObjectName(QStringLiteral("onboarding"));
    build();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

OnboardingView::~OnboardingView() = default;

QLabel *OnboardingView::addLabel(const QString &text, const QFont &font, palette::Name color)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    m_colored.append({label, color});
    return label;
}

void OnboardingView::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);

    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("onboardingCard"));
    card->setMaximumWidth(kMaxCardWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(48, 48, 48, 48);
    cardLayout->setSpacing(32);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    m_wordmark = new IridescentWordmark(QStringLiteral("Orvo"), 32, true);
    m_wordmark->setUsesToolbarPadding(true);
    header->addWidget(m_wordmark, 0, Qt::AlignHCenter);
    header->addSpacing(4);
    m_stepLabel = addLabel(QString(), withTracking(monoFont(10, FontWeight::Bold), 2), palette::Name::textSecondary);
    m_stepLabel->setObjectName(QStringLiteral("stepLabel"));
    m_stepLabel->setAlignment(Qt::AlignHCenter);
    header->addWidget(m_stepLabel);
    cardLayout->addLayout(header);

    // Only the current step is shown; hidden pages take no room, and wrapped
    // lines keep their full height.
    m_identityPage = buildIdentityStep();
    m_markPage = buildMarkStep();
    cardLayout->addWidget(m_identityPage);
    cardLayout->addWidget(m_markPage);

    m_errorLabel = addLabel(QString(), withTracking(monoFont(11), 0.2), palette::Name::danger);
    m_errorLabel->setObjectName(QStringLiteral("errorMessage"));
    m_errorLabel->setAlignment(Qt::AlignHCenter);
    cardLayout->addWidget(m_errorLabel);

    // Centred without an alignment flag, so the wrapped lines' height for the
    // card's width reaches the window's layout.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(card, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

QWidget *OnboardingView::buildIdentityStep()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(32);

    auto *intro = new QVBoxLayout;
    intro->setSpacing(8);
    QLabel *title = addLabel(QStringLiteral("Welcome to Orvo Tovel"),
                             withTracking(interFont(24, FontWeight::Bold), -0.5), palette::Name::textPrimary);
    title->setAlignment(Qt::AlignHCenter);
    intro->addWidget(title);
    QLabel *subtitle = addLabel(QStringLiteral("Confirm how you and your organization appear across Orvo."),
                                interFont(13), palette::Name::textSecondary);
    subtitle->setAlignment(Qt::AlignHCenter);
    intro->addWidget(subtitle);
    layout->addLayout(intro);

    const QFont fieldLabel = withTracking(monoFont(10, FontWeight::Bold), 0.5);
    auto *nameBlock = new QVBoxLayout;
    nameBlock->setSpacing(8);
    nameBlock->addWidget(addLabel(QStringLiteral("YOUR NAME"), fieldLabel, palette::Name::textSecondary));
    m_operatorField = new QLineEdit;
    m_operatorField->setObjectName(QStringLiteral("operatorName"));
    m_operatorField->setPlaceholderText(QStringLiteral("Enter your full name"));
    m_operatorField->setFont(interFont(13));
    connect(m_operatorField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_operatorName = text;
        refresh();
    });
    nameBlock->addWidget(m_operatorField);
    layout->addLayout(nameBlock);

    auto *orgBlock = new QVBoxLayout;
    orgBlock->setSpacing(8);
    orgBlock->addWidget(addLabel(QStringLiteral("ORGANIZATION NAME"), fieldLabel, palette::Name::textSecondary));
    m_displayField = new QLineEdit;
    m_displayField->setObjectName(QStringLiteral("displayName"));
    m_displayField->setPlaceholderText(QStringLiteral("Organization name"));
    m_displayField->setFont(interFont(13));
    m_displayField->setEnabled(false);
    orgBlock->addWidget(m_displayField);
    orgBlock->addWidget(addLabel(QStringLiteral("This publication name is locked. Contact Orvo to request a correction."),
                                 interFont(11), palette::Name::textSecondary));
    layout->addLayout(orgBlock);

    m_continueButton = new OrvoPrimaryButton(QStringLiteral("[ CONTINUE ]"));
    m_continueButton->setObjectName(QStringLiteral("continue"));
    m_continueButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_continueButton, &QAbstractButton::clicked, this, &OnboardingView::continueToMark);
    layout->addWidget(m_continueButton);
    return page;
}

QWidget *OnboardingView::buildMarkStep()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(32);

    auto *intro = new QVBoxLayout;
    intro->setSpacing(8);
    QLabel *title = addLabel(QStringLiteral("Your Brand"), withTracking(interFont(24, FontWeight::Bold), -0.5),
                             palette::Name::textPrimary);
    title->setAlignment(Qt::AlignHCenter);
    intro->addWidget(title);
    QLabel *explanation =
        addLabel(QStringLiteral("A symbol for compact placements, and your name as artwork for wide ones.\n"
                                "Transparent PNGs work best. You can add or change either later in Settings."),
                 interFont(13), palette::Name::textSecondary);
    explanation->setAlignment(Qt::AlignHCenter);
    intro->addWidget(explanation);
    layout->addLayout(intro);

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(24);
    m_markTile = new OnboardingBrandTile(QStringLiteral("MARK"), QStringLiteral("REQUIRED"),
                                         OnboardingBrandTile::Shape::compact, QStringLiteral("[ SELECT MARK ]"));
    m_markTile->setObjectName(QStringLiteral("markTile"));
    m_wordmarkTile = new OnboardingBrandTile(QStringLiteral("WORDMARK"), QStringLiteral("OPTIONAL"),
                                             OnboardingBrandTile::Shape::wide, QStringLiteral("[ SELECT WORDMARK ]"));
    m_wordmarkTile->setObjectName(QStringLiteral("wordmarkTile"));
    connect(m_markTile, &QAbstractButton::clicked, this, &OnboardingView::pickLogo);
    connect(m_wordmarkTile, &QAbstractButton::clicked, this, &OnboardingView::pickWordmark);
    tiles->addWidget(m_markTile, 1, Qt::AlignTop);
    tiles->addWidget(m_wordmarkTile, 1, Qt::AlignTop);
    layout->addLayout(tiles);

    auto *actions = new QVBoxLayout;
    actions->setSpacing(16);
    m_enterButton = new OrvoPrimaryButton;
    m_enterButton->setObjectName(QStringLiteral("enter"));
    m_enterButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_enterButton, &QAbstractButton::clicked, this, &OnboardingView::submit);
    actions->addWidget(m_enterButton);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("enterProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    actions->addWidget(m_progress);

    auto *row = new QHBoxLayout;
    row->setSpacing(24);
    row->addStretch(1);
    m_backButton = new TextAction(QStringLiteral("// BACK"), page);
    m_removeMarkButton = new TextAction(QStringLiteral("// REMOVE_MARK"), page);
    m_removeWordmarkButton = new TextAction(QStringLiteral("// REMOVE_WORDMARK"), page);
    connect(m_backButton, &QAbstractButton::clicked, this, &OnboardingView::backToIdentity);
    connect(m_removeMarkButton, &QAbstractButton::clicked, this, &OnboardingView::removeMark);
    connect(m_removeWordmarkButton, &QAbstractButton::clicked, this, &OnboardingView::removeWordmark);
    row->addWidget(m_backButton);
    row->addWidget(m_removeMarkButton);
    row->addWidget(m_removeWordmarkButton);
    row->addStretch(1);
    actions->addLayout(row);
    layout->addLayout(actions);
    return page;
}

void OnboardingView::applyTheme()
{
    for (const auto &[label, color] : m_colored) {
        if (!label)
            continue;
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, palette::color(color));
        label->setPalette(p);
    }
    update();
}

void OnboardingView::refresh()
{
    const bool identity = m_step == Step::identity;
    m_identityPage->setVisible(identity);
    m_markPage->setVisible(!identity);
    m_stepLabel->setText(identity ? QStringLiteral("SETUP 01 — IDENTITY") : QStringLiteral("SETUP 02 — YOUR MARK"));

    // The fields show the names without moving the cursor of one being typed in.
    if (m_operatorField->text() != m_operatorName)
        m_operatorField->setText(m_operatorName);
    if (m_displayField->text() != m_displayName)
        m_displayField->setText(m_displayName);
    m_operatorField->setEnabled(!m_isLoading);
    m_continueButton->setEnabled(canContinue());

    m_markTile->setPreview(m_logoPreview);
    m_wordmarkTile->setPreview(m_wordmarkPreview);
    m_markTile->setEnabled(!m_isLoading);
    m_wordmarkTile->setEnabled(!m_isLoading);
    m_enterButton->setText(enterLabel());
    m_enterButton->setEnabled(!m_isLoading);
    m_enterButton->setVisible(!m_isLoading);
    m_progress->setVisible(m_isLoading);
    m_backButton->setEnabled(!m_isLoading);
    m_removeMarkButton->setVisible(m_logoData.has_value());
    m_removeMarkButton->setEnabled(!m_isLoading);
    m_removeWordmarkButton->setVisible(m_wordmarkData.has_value());
    m_removeWordmarkButton->setEnabled(!m_isLoading);

    m_errorLabel->setText(m_errorMessage.value_or(QString()));
    m_errorLabel->setVisible(m_errorMessage.has_value());
    emit changed();
}

bool OnboardingView::canContinue() const
{
    return !trimmedBlanks(m_displayName).isEmpty() && !trimmedBlanks(m_operatorName).isEmpty() && !m_isLoading;
}

QString OnboardingView::enterLabel() const
{
    return m_markStored && m_errorMessage ? QStringLiteral("[ RETRY ]") : QStringLiteral("[ ENTER ORVO TOVEL ]");
}

void OnboardingView::setError(std::optional<QString> message)
{
    m_errorMessage = std::move(message);
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    prefill();
}

void OnboardingView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::canvas());
}

void OnboardingView::keyPressEvent(QKeyEvent *event)
{
    // Return is the default action of the step shown.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_step == Step::identity)
            continueToMark();
        else if (!m_isLoading)
            submit();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::prefill()
{
    if (m_didPrefill)
        return;
    m_didPrefill = true;
    runPrefill();
}

QCoro::Task<void> OnboardingView::runPrefill()
{
    auto guard = LifetimeGuard(this);
    if (!m_state)
        co_return;
    const TenantService tenant = m_state->tenant();
    std::optional<TovelAccessContext> access;
    try {
        access = co_await tenant.resolveAccess(clientVersion(), clientBuild());
    } catch (...) {
        co_return; // the names stay as they are
    }
    if (!guard)
        co_return;
    if (access->tenantName && !access->tenantName->isEmpty())
        m_displayName = *access->tenantName;
    // A name the operator began to type, or an e-mail address, is never copied in.
    if (m_operatorName.isEmpty() && !access->operatorName.isEmpty()
        && !access->operatorName.contains(QLatin1Char('@')))
        m_operatorName = access->operatorName;
    refresh();
}

void OnboardingView::continueToMark()
{
    if (!canContinue())
        return;
    setError(std::nullopt);
    m_step = Step::mark;
    refresh();
}

void OnboardingView::backToIdentity()
{
    m_step = Step::identity;
    refresh();
}

void OnboardingView::pickLogo()
{
    openPanel(Pick::mark);
}

void OnboardingView::pickWordmark()
{
    openPanel(Pick::wordmark);
}

void OnboardingView::openPanel(Pick pick)
{
    auto *dialog = new QFileDialog(this, pick == Pick::mark ? QStringLiteral("Select your organization logo")
                                                            : QStringLiteral("Select your organization wordmark"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("PNG or JPEG image (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG)"));
    dialog->open(this, pick == Pick::mark ? SLOT(pickedLogoFile(QString)) : SLOT(pickedWordmarkFile(QString)));
}

void OnboardingView::pickedLogoFile(const QString &path)
{
    picked(Pick::mark, path);
}

void OnboardingView::pickedWordmarkFile(const QString &path)
{
    picked(Pick::wordmark, path);
}

void OnboardingView::picked(Pick pick, const QString &path)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(kUnreadable);
        refresh();
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(kUnreadable);
        refresh();
        return;
    }

    BrandImagePrep::Prepared prepared;
    try {
        prepared = BrandImagePrep::prepare(bytes, BrandImagePrep::extensionHint(path),
                                           pick == Pick::mark ? BrandImagePrep::Slot::mark
                                                              : BrandImagePrep::Slot::wordmark);
    } catch (const BrandImagePrep::PrepError &error) {
        const QString description = error.description();
        setError(description.isEmpty() ? kUnreadable : description.toUpper());
        refresh();
        return;
    }
    const QImage preview = QImage::fromData(prepared.data);
    if (preview.isNull()) {
        setError(kUnreadable);
        refresh();
        return;
    }

    if (pick == Pick::mark) {
        m_logoFileExtension = prepared.extension;
        m_logoData = prepared.data;
        m_logoPreview = preview;
        m_markStored = false;
    } else {
        m_wordmarkFileExtension = prepared.extension;
        m_wordmarkData = prepared.data;
        m_wordmarkPreview = preview;
    }
    setError(std::nullopt);
    refresh();
}

void OnboardingView::removeMark()
{
    m_logoData.reset();
    m_logoPreview = QImage();
    m_markStored = false;
    refresh();
}

void OnboardingView::removeWordmark()
{
    m_wordmarkData.reset();
    m_wordmarkPreview = QImage();
    refresh();
}

void OnboardingView::submit()
{
    if (m_isLoading)
        return;
    const QString displayName = trimmedBlanks(m_displayName);
    const QString operatorName = trimmedBlanks(m_operatorName);
    if (displayName.isEmpty() || operatorName.isEmpty())
        return;
    m_isLoading = true;
    setError(std::nullopt);
    refresh();
    runSubmit(displayName, operatorName);
}

QCoro::Task<void> OnboardingView::runSubmit(QString displayName, QString operatorName)
{
    // Runs to its end while the screen stays; once the phase has moved on
    // (and the screen with it) the remaining steps no longer apply.
    auto guard = LifetimeGuard(this);
    if (!m_settingsService)
        m_settingsService = sharedBrandService();
    const std::optional<OnboardingBrandService> service = m_settingsService;
    const QUuid tenantId = m_tenantId;

    if (m_logoData) {
        bool stored = m_markStored;
        if (!stored) {
            const QByteArray data = *m_logoData;
            const QString extension = m_logoFileExtension;
            try {
                co_await require(service).uploadLogo(tenantId, data, extension);
                stored = true;
            } catch (...) {
            }
            if (!guard)
                co_return;
            if (stored)
                m_markStored = true;
            else
                setError(kMarkUploadFailed);
            refresh();
        }
        if (stored) {
            std::exception_ptr failure;
            try {
                co_await require(service).analyseBrandAsset(OnboardingBrandService::Slot::mark);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!guard)
                co_return;
            if (failure) {
                if (m_state) {
                    const bool hasSession = m_state->auth().currentSession().has_value();
                    const TovelRequestDisposition disposition(TovelRequestFacts::fromError(failure, hasSession));
                    if (disposition.kind() == TovelRequestDisposition::Kind::signInRequired) {
                        co_await m_state->handle(disposition);
                        if (!guard)
                            co_return;
                    }
                }
                setError(kMarkNotPrepared);
                m_isLoading = false;
                refresh();
                emit submitFinished();
                co_return;
            }
        }
    }

    if (m_wordmarkData) {
        const QByteArray data = *m_wordmarkData;
        const QString extension = m_wordmarkFileExtension;
        bool stored = false;
        try {
            co_await require(service).uploadWordmark(tenantId, data, extension);
            stored = true;
        } catch (...) {
        }
        if (!guard)
            co_return;
        if (stored) {
            try {
                co_await require(service).analyseBrandAsset(OnboardingBrandService::Slot::wordmark);
            } catch (...) {
                // A wordmark that could not be prepared does not hold up entering.
            }
            if (!guard)
                co_return;
        } else {
            setError(kWordmarkUploadFailed);
            refresh();
        }
    }

    if (m_state) {
        QPointer<AppState> state = m_state;
        co_await state->completeOnboarding(displayName, operatorName, std::nullopt);
        if (!guard)
            co_return;
        if (state && state->phase().kind == AppPhase::Kind::error)
            setError(kSetupFailed);
    }
    m_isLoading = false;
    refresh();
    emit submitFinished();
}

} // namespace orvo
