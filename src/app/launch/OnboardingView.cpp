/*
 * Builds the two-step setup screen and redraws it from its model. Most controls are connected
 * straight to the model's slots; the model answers with change signals, and each connected signal
 * runs refresh(), which sets the widgets again from the model's present values. Picking an image
 * takes a longer way: a tile opens a file panel here, and the chosen path comes back through a
 * slot before it reaches the model. build() has to run before applyTheme() and refresh(), since it
 * creates the widgets they use and fills the list of coloured labels.
 */
#include "app/launch/OnboardingView.h"

#include "app/launch/OnboardingBrandTile.h"
#include "design/brand/IridescentWordmark.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ShownNow.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>

namespace orvo {

namespace {

// The plain text actions under the Enter button.
class TextAction : public QAbstractButton
{
public:
    TextAction(const QString &text, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        // paintEvent() looks the colour up on every paint, so a repaint is all that a theme change
        // needs.
        repaintOnThemeChange(this);
    }
    QSize sizeHint() const override
    {
        // Measures with the same font that paintEvent() sets. The widget's own font is not set, so
        // measuring with font() could give a size that does not fit the drawn text.
        const QFontMetricsF metrics(monoFont(10));
        // Adds 2 to the width and 4 to the height as slack, then rounds to whole pixels: an
        // advance of 61.4 gives a width of 63.
        return QSizeF(metrics.horizontalAdvance(text()) + 2, metrics.height() + 4).toSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // QAbstractButton draws nothing itself, so the disabled look has to be made here. The
        // opacity is set before the text is drawn because it affects only later drawing.
        if (!isEnabled())
            painter.setOpacity(0.45);
        painter.setFont(monoFont(10));
        painter.setPen(palette::textSecondary());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

OnboardingView::OnboardingView(AppState &state, QUuid tenantId, QWidget *parent)
    : QWidget(parent)
    , m_model(state, tenantId)
{
    setObjectName(QStringLiteral("onboarding"));
    // The order matters: build() creates the widgets and records their colours, applyTheme() puts
    // those colours on the labels, and the closing refresh() shows the model's starting values
    // without waiting for a first change signal.
    build();
    connectModel();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

// Sets the screen up exactly as the other constructor does; only the model differs, as it is
// handed the given backend.
OnboardingView::OnboardingView(AppState &state, QUuid tenantId, BackendHttp http, QWidget *parent)
    : QWidget(parent)
    , m_model(state, tenantId, std::move(http))
{
    setObjectName(QStringLiteral("onboarding"));
    build();
    connectModel();
    connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, this, [this] { applyTheme(); });
    applyTheme();
    refresh();
}

// Members are destroyed before the QWidget base deletes its children, so the model is gone while
// the fields and buttons still exist. Connections with the model as receiver have ended by then.
OnboardingView::~OnboardingView() = default;

// Creates a label without a parent; the layout it is put in gives it one. The colour is only
// recorded here and takes effect at the next applyTheme(), so a label added after the
// constructor's call would keep the default colour until the theme changes.
QLabel *OnboardingView::addLabel(const QString &text, const QFont &font, palette::Name color)
{
    auto *label = new QLabel(text);
    // With the default format, QLabel would guess whether a text is markup. Plain text shows every
    // message as written.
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
    // The limit includes the card's own margins: 480 less 48 on each side leaves at most 384
    // pixels for the contents.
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
    // Starts empty, because refresh() writes the text for the step shown.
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
    // The card takes about 100 of 102 parts of the width until it reaches its maximum, and the
    // side stretches share the rest. In a window 400 wide it gets about 392; in one 1000 wide it
    // stops at 480 and leaves 260 on each side.
    row->addWidget(card, 100);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

// Returns a page without a parent, which build() puts into the card's layout. The inner layouts
// are filled first; adding them to the page's layout then makes the page the parent of their
// widgets.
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
    // What is typed goes to the model and comes back through refresh(), which finds the text equal
    // and leaves the field alone.
    m_operatorField = new QLineEdit;
    m_operatorField->setObjectName(QStringLiteral("operatorName"));
    m_operatorField->setPlaceholderText(QStringLiteral("Enter your full name"));
    m_operatorField->setFont(interFont(13));
    // The model goes first among these connections' owners, so they end with it.
    connect(m_operatorField, &QLineEdit::textChanged, &m_model, &OnboardingModel::setOperatorName);
    nameBlock->addWidget(m_operatorField);
    layout->addLayout(nameBlock);

    auto *orgBlock = new QVBoxLayout;
    orgBlock->setSpacing(8);
    orgBlock->addWidget(addLabel(QStringLiteral("ORGANIZATION NAME"), fieldLabel, palette::Name::textSecondary));
    m_displayField = new QLineEdit;
    m_displayField->setObjectName(QStringLiteral("displayName"));
    m_displayField->setPlaceholderText(QStringLiteral("Organization name"));
    m_displayField->setFont(interFont(13));
    // Stays disabled for good: refresh() changes its text but does not enable it, and no edit
    // signal is connected. The name shown comes only from the model.
    m_displayField->setEnabled(false);
    orgBlock->addWidget(m_displayField);
    orgBlock->addWidget(addLabel(QStringLiteral("This publication name is locked. Contact Orvo to request a correction."),
                                 interFont(11), palette::Name::textSecondary));
    // Why CONTINUE is off when the organisation's name is missing.
    m_continueReason = addLabel(QString(), interFont(11), palette::Name::danger);
    m_continueReason->setObjectName(QStringLiteral("continueReason"));
    // Hidden until refresh() finds that the model gives a reason, so the line takes no room in the
    // usual case.
    m_continueReason->hide();
    orgBlock->addWidget(m_continueReason);
    layout->addLayout(orgBlock);

    m_continueButton = new OrvoPrimaryButton(QStringLiteral("[ CONTINUE ]"));
    m_continueButton->setObjectName(QStringLiteral("continue"));
    m_continueButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_continueButton, &QAbstractButton::clicked, &m_model, &OnboardingModel::continueToMark);
    layout->addWidget(m_continueButton);
    return page;
}

// Only the two tiles are connected to the view, because a pick needs a file panel first. Enter,
// Back and the remove actions go directly to the model.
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
    // Equal stretch shares the row evenly: a full card leaves 384 less the gap of 24, so about 180
    // for each tile. Top alignment keeps each tile at its own height instead of stretching it to
    // the taller one.
    tiles->addWidget(m_markTile, 1, Qt::AlignTop);
    tiles->addWidget(m_wordmarkTile, 1, Qt::AlignTop);
    layout->addLayout(tiles);

    auto *actions = new QVBoxLayout;
    actions->setSpacing(16);
    // Created without text, since enterLabel() depends on the model and refresh() sets it.
    m_enterButton = new OrvoPrimaryButton;
    m_enterButton->setObjectName(QStringLiteral("enter"));
    m_enterButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_enterButton, &QAbstractButton::clicked, &m_model, &OnboardingModel::submit);
    actions->addWidget(m_enterButton);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("enterProgress"));
    // An equal minimum and maximum of zero makes QProgressBar show a busy indicator, as there is
    // no measured progress to show.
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
    connect(m_backButton, &QAbstractButton::clicked, &m_model, &OnboardingModel::backToIdentity);
    connect(m_removeMarkButton, &QAbstractButton::clicked, &m_model, &OnboardingModel::removeMark);
    connect(m_removeWordmarkButton, &QAbstractButton::clicked, &m_model, &OnboardingModel::removeWordmark);
    row->addWidget(m_backButton);
    row->addWidget(m_removeMarkButton);
    row->addWidget(m_removeWordmarkButton);
    row->addStretch(1);
    actions->addLayout(row);
    layout->addLayout(actions);
    return page;
}

// Looks each recorded colour name up again, so the labels take the colours of the present
// appearance. Only the WindowText role is replaced in a copy of the label's palette; its other
// roles stay as they were.
void OnboardingView::applyTheme()
{
    for (const auto &[label, color] : m_colored) {
        // The QPointer becomes null when its label is destroyed, and the entry stays in the list.
        if (!label)
            continue;
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, palette::color(color));
        label->setPalette(p);
    }
    // The background is painted by this widget and not by a label, so it needs its own repaint.
    update();
}

void OnboardingView::connectModel()
{
    // The signals share one type without arguments, which lets a single loop connect them. A new
    // model value shown by refresh() needs its signal added here, or the screen goes stale.
    // submitFinished is not listed, as it announces no value that refresh() reads.
    for (auto signal : {&OnboardingModel::stepChanged, &OnboardingModel::displayNameChanged,
                        &OnboardingModel::operatorNameChanged, &OnboardingModel::markChanged,
                        &OnboardingModel::wordmarkChanged, &OnboardingModel::loadingChanged,
                        &OnboardingModel::errorMessageChanged})
        connect(&m_model, signal, this, &OnboardingView::refresh);
}

// Sets everything from the model without remembering what was shown before, so it may run several
// times in a row, once for each signal of a single action, and end with the same screen.
void OnboardingView::refresh()
{
    const OnboardingModel &model = m_model;
    const bool loading = model.isLoading();
    const bool identity = model.step() == OnboardingModel::Step::identity;
    m_identityPage->setVisible(identity);
    m_markPage->setVisible(!identity);
    m_stepLabel->setText(identity ? QStringLiteral("SETUP 01 — IDENTITY") : QStringLiteral("SETUP 02 — YOUR MARK"));

    // The fields show the names without moving the cursor of one being typed in.
    if (m_operatorField->text() != model.operatorName())
        m_operatorField->setText(model.operatorName());
    if (m_displayField->text() != model.displayName())
        m_displayField->setText(model.displayName());
    m_operatorField->setEnabled(!loading);
    // Needs no separate loading check, because canContinue() is already false while something
    // runs.
    m_continueButton->setEnabled(model.canContinue());
    const std::optional<QString> refusal = model.continueRefusal();
    // The same reason goes to the line under the field and to the button's tooltip. Without a
    // reason both texts are empty and the line is hidden.
    m_continueReason->setText(refusal.value_or(QString()));
    m_continueReason->setVisible(refusal.has_value());
    m_continueButton->setToolTip(refusal.value_or(QString()));

    m_markTile->setPreview(model.logoPreview());
    m_wordmarkTile->setPreview(model.wordmarkPreview());
    m_markTile->setEnabled(!loading);
    m_wordmarkTile->setEnabled(!loading);
    m_enterButton->setText(enterLabel());
    m_enterButton->setEnabled(!loading);
    // Enter and the progress bar trade places: exactly one of them is meant to be visible, chosen
    // by the same flag.
    m_enterButton->setVisible(!loading);
    m_progress->setVisible(loading);
    m_backButton->setEnabled(!loading);
    // Each remove action appears only while its image is held. With a mark picked and no wordmark,
    // the row shows Back and the mark's action alone.
    m_removeMarkButton->setVisible(model.logoData().has_value());
    m_removeMarkButton->setEnabled(!loading);
    m_removeWordmarkButton->setVisible(model.wordmarkData().has_value());
    m_removeWordmarkButton->setEnabled(!loading);

    m_errorLabel->setText(model.errorMessage().value_or(QString()));
    m_errorLabel->setVisible(model.errorMessage().has_value());
    // What came or went is placed on this turn: the frame drawn before the
    // queued layout would centre the card at its old height.
    const std::initializer_list<QWidget *> changed{m_identityPage, m_continueReason, m_removeMarkButton, m_removeWordmarkButton,
                                                   m_progress, m_errorLabel};
    // build() has put each piece into the card or a page, so parentWidget() is not null. The mark
    // page needs no entry, since it shares its parent, the card, with the identity page.
    for (QWidget *piece : changed)
        placeNow(*piece->parentWidget());
}

// Only the text changes with the model's state; the button calls submit() under either label.
QString OnboardingView::enterLabel() const
{
    return m_model.offersRetry() ? QStringLiteral("[ RETRY ]") : QStringLiteral("[ ENTER ORVO TOVEL ]");
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at every show and relies on prefill() acting only once. Starting here and not in the
    // constructor means a screen that is built but not shown requests nothing.
    m_model.prefill();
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
        // A QLineEdit passes Return on to its parents, so the key also works while the name is
        // being typed.
        if (m_model.step() == OnboardingModel::Step::identity)
            m_model.continueToMark();
        else if (!m_model.isLoading())
            m_model.submit();
        // Accepted even when loading keeps submit() from being called, so the key does not travel
        // on to a parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingView::pickLogo()
{
    openPanel(Pick::mark);
}

void OnboardingView::pickWordmark()
{
    openPanel(Pick::wordmark);
}

// open() returns at once and the answer arrives later, so the dialog lives on the heap and deletes
// itself when closed.
void OnboardingView::openPanel(Pick pick)
{
    auto *dialog = new QFileDialog(this, pick == Pick::mark ? QStringLiteral("Select your organization logo")
                                                            : QStringLiteral("Select your organization wordmark"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Both letter cases are listed so that a name such as logo.PNG also matches where patterns are
    // compared case-sensitively.
    dialog->setNameFilter(QStringLiteral("PNG or JPEG image (*.png *.PNG *.jpg *.JPG *.jpeg *.JPEG)"));
    // Because these slots take a QString, Qt connects them to the dialog's fileSelected signal.
    // They are found by name at run time: renaming one or changing its parameter still compiles
    // here, but the pick would no longer arrive.
    dialog->open(this, pick == Pick::mark ? SLOT(pickedLogoFile(QString)) : SLOT(pickedWordmarkFile(QString)));
}

// Called only for an accepted choice, as a cancelled panel does not emit fileSelected.
void OnboardingView::pickedLogoFile(const QString &path)
{
    m_model.pickLogoFile(path);
}

void OnboardingView::pickedWordmarkFile(const QString &path)
{
    m_model.pickWordmarkFile(path);
}

} // namespace orvo
