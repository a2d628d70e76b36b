#include "events/views/invitations/EditStdHeroSheet.h"

#include "design/access/ConsoleKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/CachedRemoteImage.h"
#include "design/images/TovelImageCache.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/preview/views/PreviewSpinner.h"
#include "workspace/WorkspaceWrites.h"
#include "events/views/EventsViewKit.h"
#include "events/views/invitations/StdHeroEditorModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace {
// Why the sheet's other changes wait while one runs.
constexpr char kStdHeroSavingText[] = "The save-the-date's picture is being saved.";
} // namespace

namespace ec = events_colors;

namespace std_hero_sheet_view {

// The 96 by 120 thumbnail: a picked image drawn to fill, clipped to radius 6.
class StdHeroThumbnail final : public QWidget
{
public:
    StdHeroThumbnail(QImage image, QWidget *parent)
        : QWidget(parent)
        , m_image(std::move(image))
    {
        setObjectName(QStringLiteral("stdHeroThumbnail"));
        setFixedSize(96, 120);
        repaintOnThemeChange(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(path, ec::headerBar().current());
        if (!m_image.isNull()) {
            painter.save();
            painter.setClipPath(path);
            const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            painter.drawImage(target, m_image);
            painter.restore();
        }
        painter.setPen(QPen(ec::hairline().atOpacity(0.6).current(), 1));
        painter.drawPath(path);
    }

private:
    QImage m_image;
};

// The secondary caption button with the warning amber as its ink.
class StdHeroRemoveButton final : public OrvoSecondaryButton
{
public:
    StdHeroRemoveButton(const QString &text, QWidget *parent)
        : OrvoSecondaryButton(text, parent)
    {
        Look look = secondaryLook();
        look.label = ec::amber();
        setLook(look);
    }
};

QLabel *stdHeroText(const QString &text, const QFont &font, DynamicColor color, QWidget *parent,
                    const QString &name = {})
{
    return themedLabel(text, font, std::move(color), parent, name);
}

QCoro::Task<void> stdHeroRunThenClose(QCoro::Task<bool> operation, QPointer<EditStdHeroSheet> sheet,
                                      std::function<void()> close)
{
    const bool done = co_await std::move(operation);
    if (done && sheet)
        close();
}

} // namespace std_hero_sheet_view

using namespace std_hero_sheet_view;

bool EditStdHeroSheet::holdsInput() const
{
    return m_model->hasPick() && !m_model->isSaving();
}

EditStdHeroSheet::EditStdHeroSheet(EventsState &state, EventRow event, TovelImageCache *images, QWidget *parent)
    : QWidget(parent)
    , m_model(new StdHeroEditorModel(state, std::move(event), images, this))
    , m_images(images)
{
    setObjectName(QStringLiteral("editStdHeroSheet"));
    setThemedBackground(this, ec::background());
    setFixedSize(460, 380);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_picker = [](QWidget *host) {
        return QFileDialog::getOpenFileName(host, QStringLiteral("Select a Save-the-Date hero image"), QString(),
                                            QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
    };
    connect(m_model, &StdHeroEditorModel::changed, this, &EditStdHeroSheet::rebuild);
    connect(m_model, &StdHeroEditorModel::savedMeanwhile, this, &EditStdHeroSheet::closeRequested);
    // Its changes follow the workspace's writes while the sheet is open.
    m_app = state.appState();
    followWorkspaceWrites(m_app, this, [this] { rebuild(); });
    rebuild();
}

bool EditStdHeroSheet::refusesClose() const
{
    return m_model->isSaving();
}

QAbstractButton *EditStdHeroSheet::button(const QString &objectName) const
{
    return m_body ? m_body->findChild<QAbstractButton *>(objectName) : nullptr;
}

QString EditStdHeroSheet::errorText() const
{
    if (!m_body)
        return {};
    auto *label = m_body->findChild<QLabel *>(QStringLiteral("stdHeroError"));
    return label ? label->text() : QString();
}

void EditStdHeroSheet::choose()
{
    const QString path = m_picker ? m_picker(this) : QString();
    if (!path.isEmpty())
        m_model->choose(path);
}

QWidget *EditStdHeroSheet::buildThumbnail(QWidget *parent)
{
    if (m_model->hasPick())
        return new StdHeroThumbnail(m_model->pickedImage(), parent);
    if (m_model->hasCurrentImage()) {
        // The stored image through the image cache (also without an address).
        auto *frame = new StdHeroThumbnail(QImage(), parent);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(1, 1, 1, 1);
        auto *image = new CachedRemoteImage(m_images, m_model->storedImageURL(), m_model->identity(), CachedRemoteImage::ContentMode::fill,
                                            frame);
        image->setObjectName(QStringLiteral("stdHeroStored"));
        layout->addWidget(image);
        return frame;
    }
    auto *frame = new StdHeroThumbnail(QImage(), parent);
    auto *layout = new QVBoxLayout(frame);
    auto *symbol = new QLabel(frame);
    symbol->setObjectName(QStringLiteral("stdHeroPlaceholder"));
    setTintedSymbol(symbol, QStringLiteral("photo"), 18, ec::mutedGrey());
    layout->addWidget(symbol, 0, Qt::AlignCenter);
    return frame;
}

void EditStdHeroSheet::rebuild()
{
    const bool saving = m_model->isSaving();
    const std::optional<QString> blocked = writeRefusalIf(workspaceWritesRefused(m_app), m_app);
    const Built built{m_model->hasPick(), m_model->pickedImage().cacheKey(), m_model->hasCurrentImage(),
                      m_model->storedImageURL(), m_model->errorText(), saving, blocked};
    if (m_body && built == m_built)
        return;
    m_built = built;
    // Any change of the store builds the body again: the control the
    // operator is on gets the focus back in the new one, or Tab would start
    // from nowhere. The sheet's own focus counts too while its window is not
    // yet active again (shown back after the sign-in), else the control the
    // keys were just given back to goes with the old body.
    QString focused;
    bool byKeyboard = false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !m_body || !m_body->isAncestorOf(focus))
        focus = window()->focusWidget();
    if (m_body && focus && m_body->isAncestorOf(focus)) {
        focused = focus->objectName();
        const auto *chrome = qobject_cast<const DeskButtonChrome *>(focus);
        byKeyboard = showsFocusRing(focus) || (chrome && chrome->showsFocusRings());
    }
    if (m_body) {
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    auto *body = new QWidget(this);
    m_body = body;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);

    auto *header = new QVBoxLayout;
    header->setSpacing(4);
    header->addWidget(stdHeroText(QStringLiteral("// EDIT_SAVE_THE_DATE"), withTracking(monoFont(10, FontWeight::Bold), 0.2),
                                  ec::accentBlue(), body));
    // One line, cut with "…" in the sheet's width.
    auto *title = new ElidedLabel(m_model->event().title, withTracking(interFont(15, FontWeight::Black), -0.3), ec::ink(),
                                  Qt::ElideRight, body, QStringLiteral("stdHeroTitle"));
    header->addWidget(title);
    column->addLayout(header);

    // The image box: the blue at 4 % under a rule of the blue at 30 %.
    auto *box = new EventsPanel({ec::accentBlue().atOpacity(0.04), ec::accentBlue().atOpacity(0.3)}, body);
    box->setObjectName(QStringLiteral("stdHeroImageBox"));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(16, 16, 16, 16);
    boxColumn->setSpacing(8);
    boxColumn->addWidget(stdHeroText(QStringLiteral("SAVE_THE_DATE_HERO"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                     ec::mutedGrey(), box));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(buildThumbnail(box), 0, Qt::AlignTop);
    auto *controls = new QVBoxLayout;
    controls->setSpacing(8);
    auto *chooseButton = new OrvoSecondaryButton(m_model->hasPick() ? QStringLiteral("[ REPLACE\u2026 ]")
                                                                    : QStringLiteral("[ CHOOSE IMAGE\u2026 ]"),
                                                 box);
    chooseButton->setObjectName(QStringLiteral("stdHeroChoose"));
    connect(chooseButton, &QAbstractButton::clicked, this, &EditStdHeroSheet::choose);
    controls->addWidget(chooseButton, 0, Qt::AlignLeft);
    if (m_model->hasPick()) {
        auto *discard = new QPushButton(QStringLiteral("Discard selection"), box);
        discard->setObjectName(QStringLiteral("stdHeroDiscard"));
        takeKeysFromTabOnly(*discard);
        discard->setFlat(true);
        setThemedInk(discard, ec::amber());
        connect(discard, &QAbstractButton::clicked, m_model, &StdHeroEditorModel::discard);
        controls->addWidget(discard, 0, Qt::AlignLeft);
    }
    controls->addWidget(stdHeroText(QStringLiteral("JPEG / PNG / WebP \u00B7 up to 5 MB"), monoFont(8), ec::tertiary(), box));
    controls->addWidget(stdHeroText(QStringLiteral("Independent from the final invitation hero."), monoFont(8),
                                    ec::tertiary(), box));
    controls->addStretch(1);
    row->addLayout(controls);
    row->addStretch(1);
    boxColumn->addLayout(row);
    column->addWidget(box);

    if (const std::optional<QString> error = m_model->errorText()) {
        auto *line = stdHeroText(*error, withTracking(monoFont(9), 0.2), ec::alertRed(), body,
                                 QStringLiteral("stdHeroError"));
        line->setWordWrap(true);
        column->addWidget(line);
    }
    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    QPointer<EditStdHeroSheet> self(this);
    auto close = [self] {
        if (self)
            emit self->closeRequested();
    };
    if (m_model->hasCurrentImage()) {
        auto *remove = new StdHeroRemoveButton(QStringLiteral("[ REMOVE IMAGE ]"), body);
        remove->setObjectName(QStringLiteral("stdHeroRemove"));
        setWriteControlState(*remove, true,
                             blocked ? blocked
                                     : saving ? std::optional(QString::fromUtf8(kStdHeroSavingText)) : std::nullopt);
        connect(remove, &QAbstractButton::clicked, this, [this, self, close] {
            QCoro::connect(stdHeroRunThenClose(m_model->remove(), self, close), this, [] {});
        });
        buttons->addWidget(remove);
    }
    buttons->addStretch(1);
    auto *cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), body);
    cancel->setObjectName(QStringLiteral("stdHeroCancel"));
    holdSheetOpenWhileSending({cancel}, saving);
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancel, &QAbstractButton::clicked, this, close);
    buttons->addWidget(cancel);
    if (saving) {
        auto *spinner = new PreviewSpinner(body);
        spinner->setObjectName(QStringLiteral("stdHeroSaving"));
        buttons->addWidget(spinner);
    } else {
        auto *save = new OrvoPrimaryButton(QStringLiteral("[ SAVE IMAGE ]"), body);
        save->setObjectName(QStringLiteral("stdHeroSave"));
        setWriteControlState(*save, true,
                             blocked              ? blocked
                             : m_model->hasPick() ? std::nullopt
                                                  : std::optional(QStringLiteral("Choose an image to save first.")));
        connect(save, &QAbstractButton::clicked, this, [this, self, close] {
            QCoro::connect(stdHeroRunThenClose(m_model->save(), self, close), this, [] {});
        });
        buttons->addWidget(save);
    }
    column->addLayout(buttons);
    m_column->addWidget(body);
    if (focused.isEmpty() || !isVisible())
        return;
    body->show();
    // A control that is gone or off now hands the focus to the sheet's first.
    QWidget *again = body->findChild<QWidget *>(focused);
    if (!again || !again->isVisible() || !again->isEnabled() || !(again->focusPolicy() & Qt::TabFocus))
        again = body->findChild<QWidget *>(QStringLiteral("stdHeroChoose"));
    if (again)
        again->setFocus(byKeyboard ? Qt::TabFocusReason : Qt::OtherFocusReason);
}

} // namespace orvo
