/*
 * Shows the contact form as a sheet over a shared model: header, scrolling body and footer are
 * built once, and refresh then copies the model's state into them. Input goes the other way, with
 * edits and presses calling the model, which answers through signals; changed runs refresh and
 * fieldChanged updates one text. Closing takes the same path, so closeEvent refuses until
 * dismissRequested has set m_closing. The widgets must all be built before the first refresh,
 * which uses many of them without a null test.
 */
#include "directory/views/contactform/LegacyContactFormView.h"

#include "design/kit/WriteControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/ActionText.h"
#include "design/confirm/DiscardPrompt.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoRecordToggle.h"
#include "design/images/CachedRemoteImage.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/views/contactform/ContactFormParts.h"
#include "directory/views/contactform/LabeledTextField.h"
#include "directory/views/contactform/LegacyContactDietarySectionView.h"

#include "design/images/TovelImageCache.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QFileDialog>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace orvo {

using Field = LegacyContactField;

namespace {

// A divider line painted in the palette's rule colour.
class FormRule : public QWidget
{
public:
    // The colour is read while painting, so a theme change needs no more than the repaint
    // requested here.
    explicit FormRule(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette::rule());
    }
};

// A flat button showing one glyph (the close button).
class GlyphButton : public QAbstractButton
{
public:
    // The button is 28 wide with margins of 7 on each side, which leaves exactly the 14 that the
    // glyph takes.
    GlyphButton(FormGlyph::Shape shape, QWidget *parent)
        : QAbstractButton(parent)
    {
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        attachFocusRing(this, {6, 1});
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(7, 7, 7, 7);
        layout->addWidget(new FormGlyph(shape, 14, form_colors::muted, this));
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required. It stays empty
    // because the child glyph draws itself.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

// The 64-point round preview: the picked picture, the stored photo, or the
// placeholder with the initials.
class LegacyContactFormView::PhotoPreview : public QWidget
{
public:
    // The preview has two layers: this widget paints the picked picture or the placeholder, and a
    // child on top shows the stored photo. Without an image cache the child is not made, and a
    // stored photo appears as initials or the drawn figure.
    PhotoPreview(LegacyContactFormModel &model, TovelImageCache *images, QWidget *parent)
        : QWidget(parent)
        , m_model(model)
    {
        setFixedSize(64, 64);
        if (images) {
            m_remote = new CachedRemoteImage(images, std::nullopt, std::nullopt, CachedRemoteImage::ContentMode::fill, this);
            // Set once is enough, since the preview has a fixed size.
            m_remote->setGeometry(rect());
            // A child is not clipped by what its parent paints, so it needs a round mask of its
            // own to keep the stored photo inside the circle.
            m_remote->setMask(QRegion(rect(), QRegion::Ellipse));
            m_remote->hide();
            // The image arrives later than the request. This second refresh is what makes the
            // child visible once it has something to show.
            connect(m_remote, &CachedRemoteImage::loadFinished, this, [this] { refresh(); });
        }
        repaintOnThemeChange(this);
    }

    // Brings the stored-photo layer in line with the model and repaints the layer below. The form
    // calls it from its own refresh, and a finished load calls it as well.
    void refresh()
    {
        const std::optional<QString> &stored = m_model.existingAvatarUrl();
        // A picked picture wins over the stored photo, and a stored photo marked for removal no
        // longer counts. After a pick avatarImage is not null, so this is false, the child is
        // hidden and the painted picture shows.
        const bool wantsStored = m_model.avatarImage().isNull() && stored && !stored->isEmpty()
            && !m_model.removeExistingAvatar();
        if (m_remote) {
            const QUrl url(stored.value_or(QString()));
            // Only a valid https address is requested from the cache.
            if (wantsStored && url.isValid() && url.scheme() == QLatin1String("https"))
                m_remote->setSource(url, std::nullopt);
            // Until an image is there the child stays hidden, so the placeholder shows during
            // loading instead of an empty disc.
            m_remote->setVisible(wantsStored && !m_remote->image().isNull());
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The inset of half a pixel centres the one-pixel border on the outermost pixels: in a
        // 64-pixel widget the circle runs from 0.5 to 63.5 and the stroke is not cut off at the
        // edge.
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath clip;
        clip.addEllipse(circle);
        painter.setClipPath(clip);
        const QImage &picked = m_model.avatarImage();
        if (!picked.isNull()) {
            // Scaled to cover the circle, then centred so that the overhang is cut evenly. A
            // picture of 200 by 100 becomes 128 by 64 and is drawn at x = (64 - 128) / 2 = -32,
            // losing 32 on either side.
            const QImage scaled = picked.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            painter.drawImage(QPointF((width() - scaled.width()) / 2.0, (height() - scaled.height()) / 2.0), scaled);
        } else {
            painter.fillRect(rect(), form_colors::fieldFill());
            // No initials means no usable name yet; then a simple head-and-shoulders figure is
            // drawn in fixed coordinates that fit the 64-pixel size.
            const QString initials = m_model.contactInitials();
            if (!initials.isEmpty()) {
                painter.setFont(interFont(24, FontWeight::Medium));
                painter.setPen(secondaryLabelColor());
                painter.drawText(rect(), Qt::AlignCenter, initials);
            } else {
                painter.setPen(QPen(form_colors::muted(), 1.4));
                const QRectF glyph(18, 18, 28, 28);
                painter.drawEllipse(glyph);
                painter.drawEllipse(QRectF(27.5, 23, 9, 9));
                QPainterPath shoulders;
                shoulders.moveTo(24, 41);
                shoulders.cubicTo(26, 34, 38, 34, 40, 41);
                painter.drawPath(shoulders);
            }
        }
        // The border is drawn without the clip, which would otherwise cut away the outer half of
        // its stroke.
        painter.setClipping(false);
        painter.setPen(QPen(form_colors::fieldBorder(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }

private:
    LegacyContactFormModel &m_model;
    CachedRemoteImage *m_remote = nullptr;
};

// The preferred height is 620 with an adapter and 824 without, reduced to leave 64 free on a low
// screen. With 700 available, the adapter form keeps 620 and the plain form gets 636. Zero or less
// means that the screen height is unknown and sets no limit.
int LegacyContactFormView::sheetHeight(bool hasAdapter, int visibleScreenHeight)
{
    const int height = hasAdapter ? 620 : 824;
    if (visibleScreenHeight <= 0)
        return height;
    return std::min(height, visibleScreenHeight - 64);
}

// The order matters: build the widgets, connect the model, fill in the texts, then refresh. The
// form shares ownership of the model, while the image cache is a plain pointer that may be null.
LegacyContactFormView::LegacyContactFormView(std::shared_ptr<LegacyContactFormModel> model, TovelImageCache *images,
                                             QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
    , m_images(images)
{
    setAttribute(Qt::WA_StyledBackground, false);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen the height passed is 0, which gives the full preferred height.
    setFixedSize(600, sheetHeight(m_model->hasAdapter(), screen ? screen->availableGeometry().height() : 0));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(new FormRule(this));
    // Only the body stretches. Header and footer have fixed heights, so the body takes the rest
    // and scrolls.
    column->addWidget(buildBody(), 1);
    column->addWidget(new FormRule(this));
    column->addWidget(buildFooter());

    m_discard = discardPrompt(this, {QString::fromUtf8(LegacyContactFormModel::kDiscardTitle)});
    connect(m_discard, &OrvoWindowConfirmation::confirmed, this, [this] { m_model->confirmDiscard(); });
    // Both ways of leaving the question without confirming lead to keepEditing, so the model
    // learns the outcome even when the prompt is merely dismissed.
    connect(m_discard, &OrvoWindowConfirmation::cancelled, this, [this] { m_model->keepEditing(); });
    connect(m_discard, &OrvoWindowConfirmation::dismissed, this, [this] { m_model->keepEditing(); });

    // All connections to the model name this view as receiver or context, which is what lets the
    // destructor cut them with a single disconnect.
    LegacyContactFormModel *form = m_model.get();
    connect(form, &LegacyContactFormModel::changed, this, &LegacyContactFormView::refresh);
    // Updates one widget instead of the whole form. Fields without a widget, such as the country
    // beside an adapter, look up as null and are skipped.
    connect(form, &LegacyContactFormModel::fieldChanged, this, [this](LegacyContactField changed) {
        if (LabeledTextField *edit = m_fields.value(int(changed)))
            edit->setText(m_model->text(changed));
        // setPlainText puts the cursor back to the start and drops the undo history, so it must
        // not run when the change came from typing in this editor; the texts are then already
        // equal.
        if (changed == Field::notes && m_notes && m_notes->toPlainText() != m_model->text(Field::notes))
            m_notes->setPlainText(m_model->text(Field::notes));
    });
    connect(form, &LegacyContactFormModel::discardRequested, this, [this] { m_discard->setPresented(true); });
    connect(form, &LegacyContactFormModel::dismissRequested, this, [this] {
        // Set before the signal goes out, because a receiver may close the sheet straight away and
        // closeEvent must accept it by then.
        m_closing = true;
        emit closeRequested();
    });

    m_model->prepareFields();
    // The values are copied in directly as well, so a field is filled even if the model announced
    // no change for it.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        it.value()->setText(m_model->text(static_cast<Field>(it.key())));
    if (m_notes)
        m_notes->setPlainText(m_model->text(Field::notes));
    repaintOnThemeChange(this);
    // The builders leave much unset, such as the save button's text and which messages are
    // visible. This first call completes them before the sheet is shown.
    refresh();
}

LegacyContactFormView::~LegacyContactFormView()
{
    // The model outlives the sheet (a save may still run): nothing of it may
    // reach this view once it is going, nor the confirmation's last answer.
    m_model->disconnect(this);
    if (m_discard)
        m_discard->disconnect(this);
}

// The header is a plain widget without a background, so it is this fill that shows behind it.
void LegacyContactFormView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), form_colors::surface());
}

// Caption and title are read from the model once, here; refresh does not update them.
QWidget *LegacyContactFormView::buildHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(88);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(28, 0, 28, 0);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(8);
    titles->addStretch(1);
    titles->addWidget(new FormText(m_model->caption(), monoFont(10, FontWeight::Medium), form_colors::muted, header, 0.6));
    titles->addWidget(new FormText(m_model->title(), interFont(20, FontWeight::Bold), form_colors::ink, header, -0.4));
    titles->addStretch(1);
    row->addLayout(titles);
    row->addStretch(1);
    auto *close = new GlyphButton(FormGlyph::Shape::close, header);
    close->setAccessibleName(QStringLiteral("Close contact form"));
    // The close button, "[ CANCEL ]", Escape and closing the window all go through requestClose,
    // so the model decides in one place whether the discard question is due.
    connect(close, &QAbstractButton::clicked, this, [this] { m_model->requestClose(); });
    row->addWidget(close);
    return header;
}

// Stacks the blocks in the order they are read. Some exist only with or only without an adapter,
// and their pointers are tested in refresh; the core block, both panels and the further sections
// are made in either case.
QWidget *LegacyContactFormView::buildBody()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *canvas = new FormPane(form_colors::canvas, 0, m_scroll);
    // refresh disables this canvas during a save and not the scroll area around it, so the form
    // can still be scrolled while its fields are locked.
    m_body = canvas;
    auto *column = new QVBoxLayout(canvas);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(24);

    const bool adapter = m_model->hasAdapter();
    // The photo block belongs to the plain form only, hence the test of m_photoBlock in refresh,
    // which also covers the preview and the buttons inside it.
    if (!adapter)
        column->addWidget(m_photoBlock = buildPhotoBlock(canvas));
    if (adapter) {
        m_adapterError = new FormText(QString(), interFont(12), form_colors::danger, canvas);
        m_adapterError->setWordWrap(true);
        column->addWidget(m_adapterError);
        // The recovery callback is optional and may also return null; either way no row is added.
        if (m_model->adapter()->recovery) {
            if (QWidget *recovery = m_model->adapter()->recovery(canvas))
                column->addWidget(recovery);
        }
    }
    column->addWidget(m_coreBlock = buildCoreBlock(canvas));
    // Dietary preferences need both the plain form and a model that supplies them. The rule sits
    // in the same wrapper, so no divider is left standing alone when the section is absent.
    if (!adapter && m_model->dietary()) {
        auto *dietary = new QWidget(canvas);
        auto *stack = new QVBoxLayout(dietary);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        stack->addWidget(new FormRule(dietary));
        m_dietary = new LegacyContactDietarySectionView(m_model->dietary(), dietary);
        stack->addWidget(m_dietary);
        column->addWidget(dietary);
    }
    // The member is assigned here and not in the builder, and refreshDuplicates uses it as parent
    // of its rows. It must therefore be set before the first refresh.
    column->addWidget(m_duplicatePanel = buildDuplicatePanel(canvas));
    column->addWidget(m_lockPanel = buildLockPanel(canvas));

    auto *disclosureRow = new QWidget(canvas);
    auto *disclosure = new QHBoxLayout(disclosureRow);
    disclosure->setContentsMargins(0, 0, 0, 0);
    disclosure->setSpacing(4);
    m_disclosureGlyph = new FormGlyph(FormGlyph::Shape::chevronDown, 9, [] { return secondaryLabelColor(); }, disclosureRow);
    disclosure->addWidget(m_disclosureGlyph);
    QFont disclosureFont = monoFont(9, FontWeight::Bold);
    disclosureFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    m_disclosure = new FormTextButton(QStringLiteral("MORE OPTIONS"), disclosureFont, [] { return secondaryLabelColor(); },
                                      disclosureRow);
    // The click changes the model alone. Arrow, wording and the visibility of the further sections
    // follow in refresh, so they cannot disagree with each other.
    connect(m_disclosure, &QAbstractButton::clicked, this,
            [this] { m_model->setShowMoreFields(!m_model->showMoreFields()); });
    disclosure->addWidget(m_disclosure);
    disclosure->addStretch(1);
    column->addWidget(disclosureRow);

    column->addWidget(m_further = buildFurtherSections(canvas));
    // Takes up spare height at the bottom, so that the blocks stay together at the top when the
    // further sections are closed.
    column->addStretch(1);
    // The canvas is handed over with its layout already in place, as QScrollArea expects; it also
    // becomes the owner.
    m_scroll->setWidget(canvas);
    return m_scroll;
}

// The message takes the free width between "[ CANCEL ]" and the buttons at the right. The save
// button is created without text, since its label depends on the model and is set in refresh.
QWidget *LegacyContactFormView::buildFooter()
{
    auto *footer = new FormPane(form_colors::surface, 0, this);
    footer->setFixedHeight(64);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(28, 0, 28, 0);
    row->setSpacing(16);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), footer);
    m_cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_model->requestClose(); });
    row->addWidget(m_cancel);
    m_saveMessage = new FormText(QString(), interFont(11), form_colors::danger, footer);
    m_saveMessage->setWordWrap(true);
    m_saveMessage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_saveMessage, 1);
    // After a lost create, beside an equal contact that may be a colleague's:
    // the operator says whether it is theirs.
    m_keepFound = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT CONTACT ]"), footer);
    m_keepFound->setObjectName(QStringLiteral("keepFoundContact"));
    m_keepFound->setAccessibleName(QStringLiteral("Keep the matching contact as this one"));
    m_keepFound->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // This and "[ CREATE ANOTHER ]" are two answers to one question. refresh shows them together,
    // and only while the model asks it.
    connect(m_keepFound, &QAbstractButton::clicked, this, [this] { m_model->keepFoundContact(); });
    row->addWidget(m_keepFound);
    m_createAnother = new OrvoSecondaryButton(QStringLiteral("[ CREATE ANOTHER ]"), footer);
    m_createAnother->setObjectName(QStringLiteral("createAnotherContact"));
    m_createAnother->setAccessibleName(QStringLiteral("Create another contact beside the matching one"));
    m_createAnother->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_createAnother, &QAbstractButton::clicked, this, [this] { m_model->createAnotherContact(); });
    row->addWidget(m_createAnother);
    m_save = new OrvoPrimaryButton(QString(), footer);
    m_save->setObjectName(QStringLiteral("saveContact"));
    m_save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Keeps the button from shrinking and shifting its neighbours as the label changes, for
    // example to "SAVING…".
    m_save->setMinimumWidth(160);
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_model->save(); });
    row->addWidget(m_save);
    return footer;
}

FormText *LegacyContactFormView::sectionCaption(const QString &text, QWidget *parent)
{
    return new FormText(text, monoFont(10, FontWeight::Bold), form_colors::muted, parent, 0.5);
}

// Creates a field and ties it to the model both ways: typing goes out through setText, and the
// entry in m_fields is how the constructor and fieldChanged find the widget again. A Field gets
// one widget at most per form, so its number is enough as key.
LabeledTextField *LegacyContactFormView::makeField(Field field, const QString &caption, QWidget *parent)
{
    auto *edit = new LabeledTextField(caption, parent);
    connect(edit, &LabeledTextField::edited, this, [this, field](const QString &text) { m_model->setText(field, text); });
    m_fields.insert(int(field), edit);
    return edit;
}

// Puts fields side by side at equal width. They arrive as children of their section and are moved
// to the row, which owns them from then on.
QWidget *LegacyContactFormView::fieldRow(QWidget *parent, QList<QWidget *> fields)
{
    auto *rowWidget = new QWidget(parent);
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    for (QWidget *field : fields) {
        field->setParent(rowWidget);
        row->addWidget(field, 1);
    }
    return rowWidget;
}

// Builds the controls without deciding their state: the wording of the pick button, the presence
// of "[ REMOVE ]" and the error text are all set in refresh.
QWidget *LegacyContactFormView::buildPhotoBlock(QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(sectionCaption(QStringLiteral("PROFILE PHOTO"), block));
    auto *row = new QHBoxLayout();
    row->setSpacing(16);
    // The preview reads the picture and the initials from the model each time it paints, so it
    // gets the model itself and no copy.
    m_preview = new PhotoPreview(*m_model, m_images, block);
    row->addWidget(m_preview);
    auto *actions = new QVBoxLayout();
    actions->setSpacing(4);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(16);
    m_pickPhoto = new OrvoSecondaryButton(QStringLiteral("[ ADD PHOTO ]"), block);
    connect(m_pickPhoto, &QAbstractButton::clicked, this, &LegacyContactFormView::pickPhoto);
    buttons->addWidget(m_pickPhoto);
    m_removePhoto = new FormTextButton(QStringLiteral("[ REMOVE ]"), monoFont(10, FontWeight::Medium), form_colors::danger,
                                       block);
    connect(m_removePhoto, &QAbstractButton::clicked, this, [this] { m_model->removePhoto(); });
    buttons->addWidget(m_removePhoto);
    buttons->addStretch(1);
    actions->addLayout(buttons);
    actions->addSpacing(3);
    actions->addWidget(new FormText(QString::fromUtf8(LegacyContactFormModel::kPhotoHint), interFont(11),
                                    form_colors::muted, block));
    m_photoError = new FormText(QString(), interFont(11), form_colors::danger, block);
    m_photoError->setWordWrap(true);
    actions->addWidget(m_photoError);
    row->addLayout(actions, 1);
    column->addLayout(row);
    return block;
}

// The dialog blocks until it is answered. Cancelling gives an empty path, which is passed to
// pickPhotoFile like any other; nothing is filtered here.
void LegacyContactFormView::pickPhoto()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Select a profile photo"), QString(),
                                                      QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
    m_model->pickPhotoFile(path);
}

// Holds the main fields together with two messages whose wording is fixed here. refresh only
// switches these on and off.
QWidget *LegacyContactFormView::buildCoreBlock(QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(sectionCaption(QStringLiteral("CORE INFORMATION"), block));
    column->addWidget(fieldRow(block, {makeField(Field::firstName, QStringLiteral("First Name *"), block),
                                       makeField(Field::lastName, QStringLiteral("Last Name *"), block)}));
    column->addWidget(makeField(Field::primaryEmail, QStringLiteral("Primary Email"), block));
    m_emailCheckFailed = new FormText(QString::fromUtf8(LegacyContactFormModel::kEmailCheckFailedText), interFont(11),
                                      form_colors::warning, block);
    m_emailCheckFailed->setWordWrap(true);
    column->addWidget(m_emailCheckFailed);
    column->addWidget(fieldRow(block, {makeField(Field::title, QStringLiteral("Role / Discipline"), block),
                                       makeField(Field::phone, QStringLiteral("Phone"), block)}));
    const std::optional<DirectoryCreationAdapter> &adapter = m_model->adapter();
    // An adapter can bring its own place picker, which then stands in for "Home City"; Instagram
    // moves to a row of its own. If the callback returns null, the form has no place row at all.
    // Without a callback, city and Instagram share a row.
    if (adapter && adapter->location) {
        if (QWidget *location = adapter->location(*m_model, block))
            column->addWidget(location);
        column->addWidget(makeField(Field::instagramHandle, QStringLiteral("Instagram"), block));
    } else {
        column->addWidget(fieldRow(block, {makeField(Field::city, QStringLiteral("Home City"), block),
                                           makeField(Field::instagramHandle, QStringLiteral("Instagram"), block)}));
    }
    m_instagramError = new FormText(QString::fromUtf8(LegacyContactFormModel::kInstagramText), interFont(11),
                                    form_colors::danger, block);
    column->addWidget(m_instagramError);
    auto *vipRow = new QHBoxLayout();
    vipRow->setSpacing(8);
    vipRow->addWidget(new FormGlyph(FormGlyph::Shape::star, 13, form_colors::vipStar, block));
    m_vip = new OrvoRecordToggle(QStringLiteral("VIP Contact"), block);
    m_vip->setCheckable(true);
    // toggled fires for setChecked in refresh too. As refresh only calls that when the values
    // differ, the model gets back the value it already holds and the exchange ends.
    connect(m_vip, &QAbstractButton::toggled, this, [this](bool on) { m_model->setVip(on); });
    vipRow->addWidget(m_vip, 1);
    column->addLayout(vipRow);
    return block;
}

// Escape arrives here when the focused child has not used it up. It is accepted so that it does
// not travel on to a parent and close something there as well.
void LegacyContactFormView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_model->requestClose();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LegacyContactFormView::closeEvent(QCloseEvent *event)
{
    // A window close is a close request like any other: typed input and a
    // running save keep the sheet open.
    if (m_closing) {
        event->accept();
        return;
    }
    // Refused first, then asked. If the model agrees, dismissRequested sets m_closing and the next
    // close event is accepted above; otherwise the sheet simply stays open.
    event->ignore();
    m_model->requestClose();
}

// Copies the whole state of the model into the widgets and can run any number of times. It runs
// inside the model's changed signal, so a setter that reports back to the model, like the VIP
// toggle, is guarded by a comparison.
void LegacyContactFormView::refresh()
{
    const LegacyContactFormModel &model = *m_model;
    // An id here means that the contact itself is stored but the save did not complete. Core and
    // further fields are then locked, and the photo block stays usable only while a photo retry is
    // pending.
    const bool partial = model.partiallySavedContactId().has_value();
    m_body->setEnabled(!model.saving());
    if (m_photoBlock) {
        m_photoBlock->setEnabled(!partial || model.photoRetryPending());
        const bool shown = model.showsPhoto();
        m_pickPhoto->setText(shown ? QStringLiteral("[ CHANGE PHOTO ]") : QStringLiteral("[ ADD PHOTO ]"));
        m_removePhoto->setVisible(shown);
        m_photoError->setVisible(model.photoError().has_value());
        m_photoError->setText(model.photoError().value_or(QString()));
        m_preview->refresh();
    }
    if (m_adapterError) {
        // While the adapter has something pending, its error is not shown in this line, even if
        // the model holds one.
        const bool shown = model.adapterError() && !(model.adapter() && model.adapter()->hasPending);
        m_adapterError->setVisible(shown);
        m_adapterError->setText(model.adapterError().value_or(QString()));
    }
    m_coreBlock->setEnabled(!partial);
    m_further->setEnabled(!partial);
    m_instagramError->setVisible(!model.instagramInputAcceptable());
    m_emailCheckFailed->setVisible(model.emailCheckFailed());
    // Setting the toggle without a difference is avoided because a change reports back through
    // setVip.
    if (m_vip->isChecked() != model.isVip())
        m_vip->setChecked(model.isVip());
    refreshDuplicates();
    m_lockPanel->setVisible(model.sovereignLockApplies());
    if (model.sovereignBlock()) {
        // The label interprets rich text, so the name is escaped before it goes between the bold
        // tags: "A & B" becomes "A &amp; B" and any tag in a name is shown as typed characters.
        const QString name = model.sovereignBlock()->displayName.value_or(QStringLiteral("a Orvo member")).toHtmlEscaped();
        m_lockMessage->setText(QStringLiteral("This email belongs to <b>") + name
                               + QStringLiteral("</b> who is already in your Directory as a Orvo connection. You cannot "
                                                "create a separate legacy contact with this email."));
    }
    m_disclosureGlyph->setShape(model.showMoreFields() ? FormGlyph::Shape::chevronUp : FormGlyph::Shape::chevronDown);
    m_disclosure->setText(model.showMoreFields() ? QStringLiteral("LESS OPTIONS") : QStringLiteral("MORE OPTIONS"));
    // The new wording may need another width, so the surrounding layout is told to ask for the
    // size again.
    m_disclosure->updateGeometry();
    m_further->setVisible(model.showMoreFields());
    refreshRepresentation();

    // No label from the model stands for a running save and shows as "SAVING…".
    const std::optional<QString> label = model.saveButtonLabel();
    m_save->setText(plainActionText(label.value_or(QStringLiteral("SAVING…"))));
    // Off with its reason on it too (the line beside it says the same).
    setWriteControlState(*m_save, model.canPressSave(), model.saveDisabledReason());
    const bool asked = model.asksAboutFoundContact();
    // While the model does not ask, both are hidden and also disabled. While it asks, they can be
    // pressed under the same condition as saving and carry the same reason.
    for (QAbstractButton *choice : {m_keepFound, m_createAnother}) {
        choice->setVisible(asked);
        setWriteControlState(*choice, asked && model.canPressSave(), model.saveDisabledReason());
    }
    // Dimmed while a member's address blocks the create.
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(m_save->graphicsEffect());
    // The effect is made on the first pass and reused after that; the button owns it. Only the
    // opacity changes: 0.35 while the lock applies, 1.0 otherwise.
    if (!dim) {
        dim = new QGraphicsOpacityEffect(m_save);
        m_save->setGraphicsEffect(dim);
    }
    dim->setOpacity(model.sovereignLockApplies() ? 0.35 : 1.0);
    // A name the contact needs and lacks: said on the button, and beside it
    // once one of the names is typed (an empty form is not told off).
    const std::optional<QString> missingName = model.missingNameReason();
    // With a disabled reason or during a save the tooltip is left as it is, so the missing name
    // does not cover the reason. In other cases it is written each time, and an empty text clears
    // an old hint once the name is there.
    if (!model.saveDisabledReason() && !model.saving())
        m_save->setToolTip(missingName.value_or(QString()));
    // Spaces alone do not count as a typed name.
    const bool namesTyped = !model.text(LegacyContactField::firstName).trimmed().isEmpty()
        || !model.text(LegacyContactField::lastName).trimmed().isEmpty();
    // One line has room for one message, so the first that applies wins: the reason saving is off,
    // then the last save error, then the missing name. If none applies, the empty text clears what
    // was there.
    QString message;
    if (const std::optional<QString> reason = model.saveDisabledReason())
        message = *reason;
    else if (model.saveError())
        message = *model.saveError();
    else if (missingName && namesTyped)
        message = *missingName;
    m_saveMessage->setText(message);
}

} // namespace orvo
